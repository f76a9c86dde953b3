// The cradle built by the real code in a real world: its structure, masses,
// callbacks and capsules, a short release, dragging, and models it refuses.
#include "physics/Cradle.h"

#include "physics/BodyState.h"
#include "physics/BuiltInModels.h"
#include "physics/Grabbing.h"
#include "physics/Newton.h"
#include "physics/glPrimitives.h"
#include "tests/helpers/CradleScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

TMatrix4f MatrixOf(const NewtonBody* body) {
    TMatrix4f m;
    NewtonBodyGetMatrix(body, m);
    return m;
}

// The length of the linear velocity only; a ball spinning on the spot counts as still.
float Speed(const NewtonBody* body) {
    const TVector3f v = BodyVelocity(body);
    return std::sqrt(VectorDot(v, v));
}

// A tolerance of 0 demands equal elements. It is used where a matrix should be a plain copy, as
// between a rope and its capsule.
void ExpectMatrix(const TMatrix4f& got, const TMatrix4f& want, float tolerance) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

// Angles are in degrees, in the order x, y, z.
TMatrix4f Pose(const TVector3f& position, const TVector3f& angles) {
    TMatrix4f m;
    MatrixIdentity(m);
    MatrixSetTranslation(m, position);
    MatrixSetRotation(m, angles);
    return m;
}

// Takes one inertia for the three axes, so it suits only bodies whose moments are equal, as those
// of the balls and ropes here are.
void ExpectMass(const NewtonBody* body, float mass, float inertia) {
    float m, ixx, iyy, izz;
    NewtonBodyGetMassMatrix(body, &m, &ixx, &iyy, &izz);
    EXPECT_FLOAT_EQ(m, mass);
    EXPECT_FLOAT_EQ(ixx, inertia);
    EXPECT_FLOAT_EQ(iyy, inertia);
    EXPECT_FLOAT_EQ(izz, inertia);
}

TEST(CradleTest, FiveElementsWithTheirBodiesCapsulesAndOrder) {
    TCradleScene scene;
    ASSERT_EQ(scene.Cradle.Balls.size(), 5u);
    ASSERT_EQ(scene.Cradle.Ropes.size(), 10u);
    ASSERT_EQ(scene.Primitives.Primitives.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The row is centred on 0 with a spacing of 4: x is -8, -4, 0, 4 and 8.
        float x = -8.0f + 4.0f * float(i);
        const TPendixBall& ball = *scene.Cradle.Balls[size_t(i)];
        // Element i owns ball i and ropes 2i and 2i + 1. For i = 4 these are ropes 8 and 9, and
        // rope 9 is the one that carries capsule 4.
        const TPendixRope& front = *scene.Cradle.Ropes[size_t(2 * i)];
        const TPendixRope& back = *scene.Cradle.Ropes[size_t(2 * i + 1)];
        EXPECT_EQ(ball.Mesh, scene.BallMeshes.get());
        EXPECT_EQ(front.Mesh, scene.RopeMeshes.get());
        ExpectMatrix(MatrixOf(ball.Body), Pose(Vector3f(x, -8, 0), Vector3f(0, 0, 0)), 1e-5f);
        // The two ropes of an element mirror each other across the row: z and the tilt about x
        // change sign, the rest is the same.
        ExpectMatrix(MatrixOf(front.Body), Pose(Vector3f(x, -2, 3), Vector3f(-15, 0, -90)), 1e-5f);
        ExpectMatrix(MatrixOf(back.Body), Pose(Vector3f(x, -2, -3), Vector3f(15, 0, -90)), 1e-5f);
        ExpectMass(ball.Body, 250, 1600);
        ExpectMass(front.Body, 0.5f, 4.6875f);
        ExpectMass(back.Body, 0.5f, 4.6875f);

        EXPECT_EQ(NewtonBodyGetUserData(front.Body), nullptr) << "first rope: no capsule";
        // User data is an untyped pointer, so the cast holds only while the cradle stores nothing
        // but a TNewtonCapsule there.
        auto* capsule = static_cast<TNewtonCapsule*>(NewtonBodyGetUserData(back.Body));
        // Checked before the first dereference. The manager owns the capsule, and the body merely
        // points to it.
        ASSERT_EQ(capsule, scene.Primitives.Primitives[size_t(i)].get());
        EXPECT_EQ(capsule->Index, i);
        EXPECT_FLOAT_EQ(capsule->Radius, 0.025f);
        EXPECT_FLOAT_EQ(capsule->Height, 12);
        EXPECT_EQ(capsule->Color.x + capsule->Color.y + capsule->Color.z, 3);
        ExpectMatrix(capsule->InitialMatrix, MatrixOf(back.Body), 0);
    }
}

// Carries the result out of the ray callback. Hits lie between 0 and 1 along the ray, so 2 means
// that nothing was found; it has to be set again before each ray.
float NearestStatic = 2;
// Newton calls this for bodies the ray meets. Returning the fraction shortens the ray to this hit,
// so farther bodies need not be visited.
float FindNearestStatic(const NewtonBody* body, const TVector3f&, int, void*, float fraction) {
    float m, ixx, iyy, izz;
    NewtonBodyGetMassMatrix(body, &m, &ixx, &iyy, &izz);
    // Newton reports mass 0 for static bodies, which is how the anchors are told from balls and
    // ropes.
    if (m == 0 && fraction < NearestStatic)
        NearestStatic = fraction;
    return fraction;
}

TEST(CradleTest, AtRestTheCradleHangsStillAndTheAnchorsNeverMove) {
    TCradleScene scene;
    scene.Run(1.0f);
    for (float x : {-8.0f, 0.0f, 8.0f}) {
        // Straight down onto the anchor sphere of radius 2 at (x, 4, 0).
        NearestStatic = 2;
        NewtonWorldRayCast(scene.Cradle.World, Vector3f(x, 20, 0), Vector3f(x, -20, 0),
                           FindNearestStatic, nullptr);
        // The ray starts at y = 20 and is 40 long. The top of the anchor is at 4 + 2 = 6, so the
        // hit comes after 14 units, a fraction of 0.35.
        EXPECT_NEAR(NearestStatic, 14.0f / 40, 1e-3f);
    }
    for (int i = 0; i < 5; ++i) {
        TMatrix4f m = MatrixOf(scene.Ball(i));
        EXPECT_NEAR(m[12], -8.0f + 4.0f * float(i), 1e-3f);
        EXPECT_NEAR(m[13], -8, 1e-3f);
        EXPECT_LT(Speed(scene.Ball(i)), 1e-3f);
    }
}

TEST(CradleTest, GravityPullsABallWithTenTimesItsMass) {
    NewtonWorld* world = NewtonCreate(nullptr, nullptr);
    auto model = BuiltInBallModel(10, 16);
    TPendixBall ball(world, Vector3f(0, 0, 0), *model);
    NewtonUpdate(world, 0.012f); // one substep at the default minimum frame rate
    TVector3f v;
    NewtonBodyGetVelocity(ball.Body, v);
    // Velocity over time gives the acceleration, and times the mass the force: one step should
    // leave v.y near -0.12, and -0.12 * 250 / 0.012 = -2500, ten times the mass of 250.
    EXPECT_NEAR(v.y * 250 / 0.012f, -2500, 0.1f);
    EXPECT_FLOAT_EQ(v.x, 0);
    NewtonDestroy(world);
}

TEST(CradleTest, AReleasedEndBallSendsTheFarBallOutAndTheMiddleStays) {
    TCradleScene scene;
    // Lets the cradle settle before ball 0 is swung out.
    scene.Run(0.2f);
    SwingOut(scene, 0, -30);
    // Leaves about half a second after the impact, enough for the far ball to be on its way out
    // but still moving fast.
    scene.Run(2.2f); // the impact comes about 1.7 s after the release
    TVector3f far;
    NewtonBodyGetVelocity(scene.Ball(4), far);
    EXPECT_GT(far.x, 5.0f) << "nearly all of the 5.7 the first ball brought";
    // Covers the released ball as well: after the impact it should have passed its motion on and
    // hang nearly still with the three in the middle.
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(Speed(scene.Ball(i)), 0.3f) << "ball " << i;
    // The second rope's transform callback keeps its capsule on the rope.
    ExpectMatrix(scene.Primitives.Primitives[4]->Matrix, MatrixOf(scene.Cradle.Ropes[9]->Body), 0);
}

// Picking along a ray through the real world: the nearest body with mass is
// grabbed (ball before the ball behind it), static anchors never; a release
// gives the body gravity back and clears the pull.
TEST(CradleTest, APickingRayGrabsTheNearestBodyWithMass) {
    TCradleScene scene;
    const struct {
        TVector3f From, To;
        // Null stands for a ray that must grab nothing. The ray from x = 30 runs through the whole
        // row at y = -8 and has to stop at ball 4, the first on its way; the opposite ray has to
        // stop at ball 0.
        const NewtonBody* Expected;
    } cases[] = {
        {Vector3f(-8, -8, 50), Vector3f(-8, -8, -50), scene.Ball(0)},
        {Vector3f(30, -8, 0), Vector3f(-30, -8, 0), scene.Ball(4)},
        {Vector3f(-30, -8, 0), Vector3f(30, -8, 0), scene.Ball(0)},
        {Vector3f(30, 4, 0), Vector3f(-30, 4, 0), nullptr}, // through the five anchors
        {Vector3f(-8, 30, 50), Vector3f(-8, 30, -50), nullptr},
    };
    for (const auto& c : cases) {
        // The grabbing state is global and outlives a case, so the flag is cleared before each
        // ray.
        Grabbing = false;
        GrabBodyOnRay(scene.Cradle.World, c.From, c.To);
        EXPECT_EQ(GrabbedBody, c.Expected) << c.From.x << " " << c.From.y << " " << c.From.z;
        EXPECT_EQ(Grabbing, c.Expected != nullptr);
        if (GrabbedBody) {
            // A pull other than zero, so that the check after the release can tell whether it was
            // cleared.
            DragVector = Vector3f(-0.5f, 0, 0);
            // Also readies the next case: a ray that misses is expected to leave GrabbedBody null,
            // which needs the earlier body to have been let go.
            ReleaseGrabbedBody(scene.Cradle.World);
            EXPECT_EQ(GrabbedBody, nullptr);
            EXPECT_EQ(DragVector.x, 0.0f);
        }
    }
}

TEST(CradleTest, TheDragForcePullsTheBallAlongTheRow) {
    TCradleScene scene;
    const NewtonBody* ball = scene.Ball(0);
    // Sets the drag state by hand instead of picking with a ray; the zero point is the origin of
    // the ball's own frame.
    GrabLocalPoint = Vector3f(0, 0, 0);
    DragVector = Vector3f(-0.8f, 0, 0);
    // Replaces the ball's gravity callback, since a body has one force callback at a time.
    NewtonBodySetForceAndTorqueCallback(ball, ApplyDragForce);
    scene.Run(1.0f);
    // DragVector is global, so it is put back to zero for the tests that follow, and the ball gets
    // its gravity callback back.
    DragVector = Vector3f(0, 0, 0);
    NewtonBodySetForceAndTorqueCallback(ball, ApplyGravity);
    TMatrix4f m = MatrixOf(ball);
    // The ball starts at x = -8, so it must have moved more than 2 units outwards.
    EXPECT_LT(m[12], -10) << "pulled out along -x";
    EXPECT_NEAR(m[14], 0, 1e-3f) << "never across the row";
    // The neighbour's place is -8 + 4 * 1 = -4; pulling the end ball away must not take it along.
    EXPECT_NEAR(MatrixOf(scene.Ball(1))[12], -4, 1e-3f);
}

TEST(CradleTest, ModelsWithoutAUsableFirstMeshAreRefused) {
    NewtonWorld* world = NewtonCreate(nullptr, nullptr);
    TAll3dsMesh empty;
    // The trailing underscore is needed because short is a C++ keyword.
    auto short_ = BuiltInBallModel(10, 16);
    // VertexCount is stored apart from the vertices, so raising it makes the two disagree.
    // Trusting the count would read past the end of the data.
    short_->Meshes[0]->VertexCount += 5; // claims more vertices than it holds
    auto noVertices = ModelFromVertices({});
    EXPECT_THROW(TPendixBall(world, Vector3f(0, 0, 0), empty), std::invalid_argument);
    EXPECT_THROW(TPendixRope(world, Vector3f(0, 0, 0), *short_), std::invalid_argument);
    EXPECT_THROW(TPendixBall(world, Vector3f(0, 0, 0), *noVertices), std::invalid_argument);
    // A cradle with a world but no ball or rope models: creating an element has to throw before it
    // uses them.
    TCradle missing;
    missing.World = world;
    EXPECT_THROW(CreateCradleElement(missing, Vector3f(0, 4, 0)), std::invalid_argument);
    NewtonDestroy(world);
}

TEST(PrimitiveManagerTest, CapsulesAreNumberedInOrderWithRandomColours) {
    TNewtonPrimitiveManager manager;
    TMatrix4f m;
    MatrixIdentity(m);
    for (int i = 0; i < 20; ++i) {
        TNewtonCapsule* c = manager.AddCapsule(m, 0.025f, 12);
        // The index is the capsule's place in the manager's list, counted from 0; the cradle test
        // relies on it to match capsules with elements.
        EXPECT_EQ(c->Index, i);
        // OpenGL never hands out 0 as a display list, so it can mean that none has been made yet.
        EXPECT_EQ(c->DisplayList, 0u);
        for (float component : {c->Color.x, c->Color.y, c->Color.z}) {
            // The range is half open, from 0.2 up to but not including 1.2. The lower bound keeps
            // a capsule from coming out black.
            EXPECT_GE(component, 0.2f);
            EXPECT_LT(component, 1.2f);
        }
    }
    // Guards against one colour being used for every capsule, which the range check alone would
    // let through.
    EXPECT_NE(manager.Primitives[0]->Color.x, manager.Primitives[1]->Color.x);
}

} // namespace
