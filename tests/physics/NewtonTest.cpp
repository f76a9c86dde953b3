// The engine interface against its contracts, on the real Bullet world: steps
// and callbacks, forces, poses, damping, elasticity, sleeping, joints, ray
// casts and bad input.
#include "physics/BodyState.h"
#include "physics/Newton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Owns one engine world for a scope, so leaving the scope destroys it even when an ASSERT ends the
// test early. The conversion lets it be passed straight to the engine calls. Tests that loop over
// cases build a new one per case, so no setting or body carries over.
struct TWorld {
    NewtonWorld* World = NewtonCreate(nullptr, nullptr);
    ~TWorld() { NewtonDestroy(World); }
    operator NewtonWorld*() const { return World; }
};

// A pose with no rotation, so entries 12 to 14 hold p and the body's axes match the world's.
TMatrix4f At(const TVector3f& p) {
    TMatrix4f m;
    MatrixIdentity(m);
    MatrixSetTranslation(m, p);
    return m;
}

// Mass 0 also makes every inertia 0, which gives a static body; the tests use that for anchors and
// walls.
NewtonBody* Sphere(NewtonWorld* world, float radius, float mass, const TVector3f& position) {
    NewtonCollision* shape = NewtonCreateSphere(world, radius, radius, radius, nullptr);
    NewtonBody* body = NewtonCreateBody(world, shape);
    // Only the creator's hold on the shape ends here. The body goes on using it, which the
    // released-shapes test below checks with a ray.
    NewtonReleaseCollision(world, shape);
    // Solid sphere, 2/5 m r^2: mass 2 and radius 1 give 0.8, the same about each axis.
    float inertia = 0.4f * mass * radius * radius;
    NewtonBodySetMassMatrix(body, mass, inertia, inertia, inertia);
    // With linear damping at zero, expected speeds follow from force, mass and time alone. Angular
    // damping keeps its default, which is why the spin checks allow a little loss.
    NewtonBodySetLinearDamping(body, 0);
    NewtonBodySetMatrix(body, At(position));
    return body;
}

TVector3f OmegaOf(const NewtonBody* body) {
    TVector3f w;
    NewtonBodyGetOmega(body, w);
    return w;
}

float Distance(const TVector3f& a, const TVector3f& b) {
    TVector3f d = Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
    return std::sqrt(VectorDot(d, d));
}

// Force callbacks are plain functions: they read what the test sets here.
int ForceCalls = 0;
// May hold a lambda that refers to a test's local variables, so it must not outlive that test;
// SetUp empties it before the next one.
std::function<void(const NewtonBody*)> OnForce;

// Counts every call even with no OnForce set, so a test can watch whether a body is being stepped
// without pushing it.
void CountingForce(const NewtonBody* body) {
    ++ForceCalls;
    if (OnForce)
        OnForce(body);
}

// Scales the force by the body's own mass, so bodies of different mass all accelerate at 10 down
// -y.
void Gravity(const NewtonBody* body) {
    float m, ixx, iyy, izz;
    NewtonBodyGetMassMatrix(body, &m, &ixx, &iyy, &izz);
    NewtonBodySetForce(body, Vector3f(0, -10 * m, 0));
}

int TransformCalls = 0;
TMatrix4f LastTransform;
// Keeps only the latest matrix; the count is shared by all bodies that use this callback.
void RecordTransform(const NewtonBody*, const TMatrix4f& matrix) {
    ++TransformCalls;
    LastTransform = matrix;
}

// Each test gets a new fixture and so a new world, but the counters and OnForce are globals and
// would carry over without SetUp. Hits and FilterReturn are not reset here: the ray tests look
// after them.
class NewtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ForceCalls = 0;
        OnForce = nullptr;
        TransformCalls = 0;
    }
    TWorld World;
};

// Pushes a body with a force during its first `substeps` force calls only.
void PushFor(const NewtonBody* target, int substeps, const TVector3f& force) {
    // The remaining count lives inside the lambda, hence mutable, and goes down once per force
    // call, not per update. Calls for other bodies don't use it up. It works only on a target
    // whose force callback is CountingForce.
    OnForce = [=, left = substeps](const NewtonBody* body) mutable {
        if (body == target && left > 0) {
            --left;
            NewtonBodySetForce(body, force);
        }
    };
}

TEST_F(NewtonTest, MinimumFrameRateDecidesSubstepsAndForceCallbacksRunOnlyInUpdate) {
    struct TCase {
        float FrameRate, Step;
        int Calls;
    };
    // Expected calls are step times frame rate, rounded up, and at least one: 0.012 * 120 = 1.44
    // gives 2, 0.001 * 120 = 0.12 gives 1. The product 12 lies right on a boundary, so float error
    // must not add a thirteenth substep.
    for (TCase c : {TCase{120, 0.012f, 2}, TCase{60, 0.012f, 1}, TCase{240, 0.012f, 3},
                    TCase{1000, 0.012f, 12}, TCase{120, 0.001f, 1}}) {
        TWorld world;
        NewtonSetMinimumFrameRate(world, c.FrameRate);
        NewtonBody* body = Sphere(world, 1, 1, Vector3f(0, 0, 0));
        // A body that fell asleep would get no force calls and spoil the count.
        NewtonBodySetAutoFreeze(body, 0);
        // SetUp runs once per test, not per case, so the count is cleared here for each world.
        ForceCalls = 0;
        NewtonBodySetForceAndTorqueCallback(body, CountingForce);
        // Moving and waking the body after the callback is set are the two calls that might run it
        // early; the count must still be 0 after both.
        NewtonBodySetMatrix(body, At(Vector3f(0, 1, 0)));
        NewtonWorldUnfreezeBody(world, body);
        EXPECT_EQ(ForceCalls, 0);
        NewtonUpdate(world, c.Step);
        EXPECT_EQ(ForceCalls, c.Calls) << "frame rate " << c.FrameRate << ", step " << c.Step;
    }
}

TEST_F(NewtonTest, ForcesAccelerateAndTurnTheBody) {
    NewtonSetMinimumFrameRate(World, 120);
    NewtonBody* body = Sphere(World, 1, 2, Vector3f(0, 0, 0)); // inertia 0.8
    NewtonBodySetForceAndTorqueCallback(body, CountingForce);
    OnForce = [](const NewtonBody* b) {
        // If the second SetForce added instead of replacing, the force would be 102 on mass 2 and
        // v.x would come out as 0.612.
        NewtonBodySetForce(b, Vector3f(100, 0, 0)); // replaced below
        NewtonBodySetForce(b, Vector3f(2, 0, 0));
        NewtonBodyAddForce(b, Vector3f(0, 4, 0));
        NewtonBodyAddTorque(b, Vector3f(0, 0, 0.8f));
    };
    // The velocities would be the same with one step of 0.012, but x would then be 0.000144
    // instead of 0.000108. The position check is what shows that the step was split.
    NewtonUpdate(World, 0.012f); // two substeps of 0.006
    TVector3f v = BodyVelocity(body), w = OmegaOf(body);
    EXPECT_NEAR(v.x, 0.012f, 1e-6f); // a = 1
    EXPECT_NEAR(v.y, 0.024f, 1e-6f); // a = 2
    EXPECT_NEAR(w.z, 0.012f, 2e-5f); // alpha = 1, less the default angular damping
    // Semi-implicit Euler over two substeps: x = a h^2 (1 + 2).
    EXPECT_NEAR(BodyPosition(body).x, 3 * 0.006f * 0.006f, 1e-7f);
}

TEST_F(NewtonTest, ForceCallsOutsideAForceCallbackAreRefused) {
    NewtonBody* body = Sphere(World, 1, 1, Vector3f(0, 0, 0));
    EXPECT_THROW(NewtonBodySetForce(body, Vector3f(1, 0, 0)), std::logic_error);
    EXPECT_THROW(NewtonBodyAddForce(body, Vector3f(1, 0, 0)), std::logic_error);
    EXPECT_THROW(NewtonBodyAddTorque(body, Vector3f(1, 0, 0)), std::logic_error);
    // The body has no force callback, so any speed after this update could come only from a
    // refused force that was stored anyway.
    NewtonUpdate(World, 0.012f);
    EXPECT_FLOAT_EQ(BodyVelocity(body).x, 0);
}

TEST_F(NewtonTest, TransformCallbackRunsAfterTheBodyMovedWithItsNewMatrix) {
    NewtonBody* resting = Sphere(World, 1, 1, Vector3f(-5, 0, 0));
    NewtonBody* falling = Sphere(World, 1, 1, Vector3f(5, 0, 0));
    NewtonBodySetTransformCallback(resting, RecordTransform);
    NewtonUpdate(World, 0.012f); // the first update reports the pose set before it
    TransformCalls = 0;
    NewtonUpdate(World, 0.012f);
    EXPECT_EQ(TransformCalls, 0) << "a body that did not move is not reported";

    NewtonBodySetForceAndTorqueCallback(falling, Gravity);
    NewtonBodySetTransformCallback(falling, RecordTransform);
    NewtonUpdate(World, 0.012f);
    NewtonUpdate(World, 0.012f);
    // The resting body still has its callback, so a total of 2 means one report per update for the
    // falling body and still none for the other.
    EXPECT_EQ(TransformCalls, 2);
    TMatrix4f now;
    NewtonBodyGetMatrix(falling, now);
    // Comparing with the pose read after the update shows that the callback got the final matrix,
    // not the one from before the step.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(LastTransform[i], now[i]);
    EXPECT_LT(now[13], 0);
}

TEST_F(NewtonTest, PoseMassUserDataAndStaticBodies) {
    NewtonBody* body = Sphere(World, 1, 3, Vector3f(0, 0, 0));
    TMatrix4f set = At(Vector3f(1, 2, 3));
    MatrixSetRotation(set, Vector3f(-15, 0, -90));
    NewtonBodySetMatrix(body, set);
    TMatrix4f got;
    NewtonBodyGetMatrix(body, got);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], set[i], 1e-6f) << i;

    // Four different values, so that swapped axes or a mix-up of mass and inertia would show.
    NewtonBodySetMassMatrix(body, 3, 4, 5, 6);
    float m, ixx, iyy, izz;
    NewtonBodyGetMassMatrix(body, &m, &ixx, &iyy, &izz);
    EXPECT_EQ(std::vector<float>({m, ixx, iyy, izz}), std::vector<float>({3, 4, 5, 6}));

    int tag = 0;
    EXPECT_EQ(NewtonBodyGetUserData(body), nullptr);
    NewtonBodySetUserData(body, &tag);
    EXPECT_EQ(NewtonBodyGetUserData(body), &tag);

    // Mass 0: static; its force callback is never called and it never moves.
    NewtonBodySetMassMatrix(body, 0, 0, 0, 0);
    NewtonBodySetForceAndTorqueCallback(body, CountingForce);
    for (int i = 0; i < 10; ++i)
        NewtonUpdate(World, 0.012f);
    EXPECT_EQ(ForceCalls, 0);
    NewtonBodyGetMatrix(body, got);
    // Entry 13 is the y position, still the 2 set above after ten updates.
    EXPECT_FLOAT_EQ(got[13], 2);
}

TEST_F(NewtonTest, LinearDampingSlowsABody) {
    NewtonBody* free = Sphere(World, 1, 1, Vector3f(-10, 0, 0));
    NewtonBody* damped = Sphere(World, 1, 1, Vector3f(10, 0, 0));
    NewtonBodySetLinearDamping(damped, 0.5f);
    for (NewtonBody* b : {free, damped}) {
        NewtonBodySetForceAndTorqueCallback(b, CountingForce);
        NewtonBodySetAutoFreeze(b, 0);
    }
    OnForce = [](const NewtonBody* b) { NewtonBodySetForce(b, Vector3f(0, 0, 100)); };
    NewtonUpdate(World, 0.012f);
    OnForce = nullptr;
    // The undamped body is the reference: both have mass 1 and got the same push, 100 * 0.012 =
    // 1.2 units/s.
    float v0 = BodyVelocity(free).z;
    for (int i = 0; i < 83; ++i) // about one second
        NewtonUpdate(World, 0.012f);
    EXPECT_NEAR(BodyVelocity(free).z, v0, 1e-5f);
    EXPECT_NEAR(BodyVelocity(damped).z / v0, 0.5f, 0.03f); // half the speed lost per second
}

// A sphere pushed into a resting one of equal mass along x, without gravity.
TEST_F(NewtonTest, ImpactsFollowTheDefaultElasticity) {
    struct TCase {
        float Elasticity; // negative: leave the default
        float Striker, Struck;
    };
    // For equal masses and elasticity e the striker keeps (1 - e) / 2 of its speed and the struck
    // ball takes (1 + e) / 2. The default row, 0.3 and 0.7, therefore means e = 0.4.
    for (TCase c : {TCase{-1, 0.3f, 0.7f}, TCase{1.0f, 0, 1}, TCase{0, 0.5f, 0.5f}}) {
        TWorld world;
        if (c.Elasticity >= 0) {
            int id = NewtonMaterialGetDefaultGroupID(world);
            NewtonMaterialSetDefaultElasticity(world, id, id, c.Elasticity);
        }
        NewtonBody* striker = Sphere(world, 1, 1, Vector3f(-3, 0, 0));
        NewtonBody* struck = Sphere(world, 1, 1, Vector3f(0, 0, 0));
        NewtonBodySetForceAndTorqueCallback(striker, CountingForce);
        PushFor(striker, 1, Vector3f(1000, 0, 0)); // 6 units/s after one substep
        NewtonUpdate(world, 0.012f);
        // Read before the impact: the surfaces start 1 unit apart. Later speeds are compared as
        // ratios to this one, so the exact strength of the push does not matter.
        float v = BodyVelocity(striker).x;
        for (int i = 0; i < 40; ++i)
            NewtonUpdate(world, 0.012f);
        EXPECT_NEAR(BodyVelocity(striker).x / v, c.Striker, 0.01f) << c.Elasticity;
        EXPECT_NEAR(BodyVelocity(struck).x / v, c.Struck, 0.01f) << c.Elasticity;
        // The centres must stay two radii apart, less a small overlap, which rules out the striker
        // having passed through.
        EXPECT_GE(BodyPosition(struck).x - BodyPosition(striker).x, 2 - 0.02f);
    }
}

TEST_F(NewtonTest, RestingBodiesFallAsleepAndWakeWhenUnfrozen) {
    NewtonBody* sleeper = Sphere(World, 1, 1, Vector3f(-5, 0, 0));
    NewtonBody* awake = Sphere(World, 1, 1, Vector3f(5, 0, 0));
    NewtonBodySetAutoFreeze(awake, 0);
    NewtonBodySetForceAndTorqueCallback(sleeper, CountingForce);
    NewtonBodySetForceAndTorqueCallback(awake, CountingForce);
    int sleeperCalls = 0, awakeCalls = 0;
    // Counts per body, because ForceCalls would add the two together.
    OnForce = [&](const NewtonBody* b) { ++(b == sleeper ? sleeperCalls : awakeCalls); };
    for (int i = 0; i < 300; ++i) // 3.6 s at rest
        NewtonUpdate(World, 0.012f);
    // Calls made while the sleeper was still settling don't matter; only the next update is
    // counted.
    sleeperCalls = awakeCalls = 0;
    NewtonUpdate(World, 0.012f);
    EXPECT_EQ(sleeperCalls, 0) << "asleep: no force callback";
    EXPECT_EQ(awakeCalls, 1) << "auto-freeze off: stays awake";

    NewtonWorldUnfreezeBody(World, sleeper);
    NewtonUpdate(World, 0.012f);
    EXPECT_EQ(sleeperCalls, 1);
}

// Velocities set by hand: a sleeping body wakes and moves with them; a static
// body ignores them.
TEST_F(NewtonTest, SetVelocityAndOmegaWakeTheBodyAndMoveIt) {
    NewtonBody* body = Sphere(World, 1, 1, Vector3f(0, 0, 0));
    NewtonBody* fixed = Sphere(World, 1, 0, Vector3f(5, 0, 0));
    NewtonBodySetForceAndTorqueCallback(body, CountingForce);
    for (int i = 0; i < 300; ++i) // 3.6 s at rest: asleep
        NewtonUpdate(World, 0.012f);
    ForceCalls = 0;
    // Nothing else wakes the body: its force callback applies no force, so the motion below comes
    // from these two setters alone.
    NewtonBodySetVelocity(body, Vector3f(2, 0, -1));
    NewtonBodySetOmega(body, Vector3f(0, 3, 0));
    NewtonBodySetVelocity(fixed, Vector3f(1, 1, 1));
    NewtonBodySetOmega(fixed, Vector3f(1, 1, 1));
    NewtonUpdate(World, 0.012f);
    EXPECT_EQ(ForceCalls, 1) << "woken: its force callback runs again";
    EXPECT_NEAR(BodyPosition(body).x, 0.024f, 1e-6f);
    EXPECT_NEAR(BodyPosition(body).z, -0.012f, 1e-6f);
    EXPECT_NEAR(OmegaOf(body).y, 3, 0.01f); // less the default angular damping
    EXPECT_FLOAT_EQ(BodyVelocity(fixed).x, 0);
    EXPECT_FLOAT_EQ(OmegaOf(fixed).x, 0);
    EXPECT_FLOAT_EQ(BodyPosition(fixed).x, 5);
}

// A pendulum: a ball on a massless-looking light rod, both jointed.
TEST_F(NewtonTest, BallJointKeepsThePivotTogetherWhileSwinging) {
    NewtonBody* anchor = Sphere(World, 0.5f, 0, Vector3f(0, 10, 0));
    NewtonBody* bob = Sphere(World, 1, 10, Vector3f(6, 10, 0)); // starts level with the pivot
    NewtonBodySetForceAndTorqueCallback(bob, Gravity);
    NewtonConstraintCreateBall(World, Vector3f(0, 10, 0), bob, anchor);
    TMatrix4f m;
    NewtonBodyGetMatrix(bob, m);
    // The pivot in the bob's own frame, here (-6, 0, 0), must be taken before the swing starts.
    // Carried back through each later pose, it shows where the bob's end of the joint is, and its
    // distance from (0, 10, 0) is the joint's error.
    TVector3f pivotInBob = MatrixInverseTransformPoint(m, Vector3f(0, 10, 0));
    float lowest = 10, worst = 0;
    // 1.8 s in all; a fall from level on a 6-unit arm at gravity 10 takes about 1.44 s to reach
    // the bottom, so the lowest point is passed within the loop.
    for (int i = 0; i < 150; ++i) {
        NewtonUpdate(World, 0.012f);
        NewtonBodyGetMatrix(bob, m);
        worst = std::max(worst, Distance(MatrixTransformPoint(m, pivotInBob), Vector3f(0, 10, 0)));
        lowest = std::min(lowest, BodyPosition(bob).y);
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_NEAR(lowest, 4, 0.05f) << "swings through the bottom, 6 below the pivot";
}

// The same pair joined twice (the joints then repeat each other) still holds
// and stays finite.
TEST_F(NewtonTest, ARepeatedJointBetweenTheSamePairStillHolds) {
    NewtonBody* anchor = Sphere(World, 0.5f, 0, Vector3f(0, 10, 0));
    NewtonBody* bob = Sphere(World, 1, 10, Vector3f(6, 10, 0));
    NewtonBodySetForceAndTorqueCallback(bob, Gravity);
    for (int i = 0; i < 2; ++i) {
        NewtonConstraintCreateBall(World, Vector3f(0, 10, 0), bob, anchor);
        // The pin is z, the axis the bob swings about, so the hinge repeats the ball joint's pivot
        // without blocking the swing.
        NewtonConstraintCreateHinge(World, Vector3f(0, 10, 0), Vector3f(0, 0, 1), bob, anchor);
    }
    for (int i = 0; i < 100; ++i)
        NewtonUpdate(World, 0.012f);
    // Also the check for finiteness, since a NaN distance fails any EXPECT_NEAR.
    EXPECT_NEAR(Distance(BodyPosition(bob), Vector3f(0, 10, 0)), 6, 0.01f);
    EXPECT_LT(BodyPosition(bob).y, 9) << "it swings";
}

TEST_F(NewtonTest, HingeAndUpVectorLeaveOnlyTheirPinFree) {
    NewtonBody* hinged = Sphere(World, 1, 1, Vector3f(-5, 0, 0));
    NewtonBody* upright = Sphere(World, 1, 1, Vector3f(5, 0, 0));
    // With no second body the hinge holds to the world itself.
    NewtonConstraintCreateHinge(World, Vector3f(-5, 0, 0), Vector3f(0, 0, 1), hinged, nullptr);
    NewtonConstraintCreateUpVector(World, Vector3f(0, 1, 0), upright);
    for (NewtonBody* b : {hinged, upright})
        NewtonBodySetForceAndTorqueCallback(b, CountingForce);
    // Equal parts on every axis, so an axis that stays still is held by its joint and not merely
    // left unpushed.
    OnForce = [](const NewtonBody* b) {
        NewtonBodySetForce(b, Vector3f(5, 5, 5));
        NewtonBodyAddTorque(b, Vector3f(1, 1, 1));
    };
    for (int i = 0; i < 20; ++i)
        NewtonUpdate(World, 0.012f);
    TVector3f wh = OmegaOf(hinged), wu = OmegaOf(upright);
    EXPECT_NEAR(wh.x, 0, 1e-4f);
    EXPECT_NEAR(wh.y, 0, 1e-4f);
    EXPECT_GT(wh.z, 0.1f);
    EXPECT_LT(Distance(BodyPosition(hinged), Vector3f(-5, 0, 0)), 1e-3f) << "the pivot holds";
    EXPECT_NEAR(wu.x, 0, 1e-4f);
    EXPECT_NEAR(wu.z, 0, 1e-4f);
    EXPECT_GT(wu.y, 0.1f);
    // Force 5 on mass 1 for 0.24 s moves a free body about 0.15, enough to pass 5.1.
    EXPECT_GT(BodyPosition(upright).x, 5.1f) << "an up vector leaves the body free to move";
}

// Separation left after one update when the child was pulled off its pivot.
float ErrorAfterOneUpdate(float stiffness) {
    TWorld world;
    NewtonBody* anchor = Sphere(world, 0.5f, 0, Vector3f(0, 0, 0));
    NewtonBody* body = Sphere(world, 0.5f, 1, Vector3f(0, -3, 0));
    // Created while the body is at its proper place, because the pivot is fixed from the poses at
    // this moment. Moving the body first would make the displaced pose the correct one.
    NewtonJoint* joint = NewtonConstraintCreateBall(world, Vector3f(0, 0, 0), body, anchor);
    NewtonJointSetStiffness(joint, stiffness);
    NewtonBodySetMatrix(body, At(Vector3f(0, -4, 0))); // 1 unit off
    NewtonUpdate(world, 0.012f);
    // The error starts at 1: a result of 1 means no correction at all, 0 a full one.
    return Distance(BodyPosition(body), Vector3f(0, -3, 0));
}

TEST_F(NewtonTest, StiffnessSetsHowFirmlyAJointCorrectsItsError) {
    float rigid = ErrorAfterOneUpdate(1), soft = ErrorAfterOneUpdate(0.01f);
    EXPECT_LT(rigid, 0.01f);
    EXPECT_LT(soft, 0.8f) << "even a soft joint pulls back";
    EXPECT_GT(soft, rigid + 0.1f);
}

TEST_F(NewtonTest, JointedBodiesDoNotCollide) {
    // The unjoined case is the control: it shows that this overlap does push bodies apart, so the
    // unchanged gap in the joined case is due to the joint.
    for (bool joined : {false, true}) {
        TWorld world;
        NewtonBody* a = Sphere(world, 1, 1, Vector3f(0, 0, 0));
        NewtonBody* b = Sphere(world, 1, 1, Vector3f(1, 0, 0)); // overlapping
        if (joined)
            NewtonConstraintCreateBall(world, Vector3f(0.5f, 0, 0), a, b);
        for (int i = 0; i < 20; ++i)
            NewtonUpdate(world, 0.012f);
        float gap = Distance(BodyPosition(a), BodyPosition(b));
        if (joined) {
            EXPECT_NEAR(gap, 1, 1e-3f);
        } else {
            EXPECT_GT(gap, 1.5f) << "unjoined, the overlap is pushed apart";
        }
    }
}

struct THit {
    const NewtonBody* Body;
    float Fraction;
    TVector3f Normal;
};
// Its address is also passed as the cast's user data, so RecordHit can check that the pointer
// arrives unchanged.
std::vector<THit> Hits;
float FilterReturn = -1; // negative: return the hit's fraction

// The return value steers the cast: the hit's own fraction lets nearer hits still be reported, 0
// ends it.
float RecordHit(const NewtonBody* body, const TVector3f& normal, int, void* userData,
                float fraction) {
    EXPECT_EQ(userData, &Hits);
    Hits.push_back({body, fraction, normal});
    return FilterReturn < 0 ? fraction : FilterReturn;
}

TEST_F(NewtonTest, RayCastReportsEveryHitWithItsFractionAndObeysTheFilter) {
    NewtonBody* wall = Sphere(World, 2, 0, Vector3f(0, 0, 0));    // static, nearer
    NewtonBody* ball = Sphere(World, 0.5f, 1, Vector3f(5, 0, 0)); // with mass, farther
    Sphere(World, 1, 1, Vector3f(0, 10, 0));                      // off the ray
    Hits.clear();
    FilterReturn = -1;
    NewtonWorldRayCast(World, Vector3f(-10, 0, 0), Vector3f(10, 0, 0), RecordHit, &Hits);
    ASSERT_EQ(Hits.size(), 2u);
    EXPECT_EQ(Hits[0].Body, ball) << "farthest first";
    // The ray runs 20 units from x = -10. It enters the ball at 4.5, 14.5 along, and the wall at
    // -2, 8 along.
    EXPECT_NEAR(Hits[0].Fraction, 14.5f / 20, 1e-3f);
    EXPECT_EQ(Hits[1].Body, wall);
    EXPECT_NEAR(Hits[1].Fraction, 8.0f / 20, 1e-3f);
    EXPECT_NEAR(Hits[1].Normal.x, -1, 1e-3f);

    // The nearest body with mass, as picking looks for it.
    const NewtonBody* picked = nullptr;
    // Above any fraction on the ray, which ends at 1, so the first body with mass is accepted.
    float best = 1.1f;
    for (const THit& h : Hits) {
        float m, ixx, iyy, izz;
        NewtonBodyGetMassMatrix(h.Body, &m, &ixx, &iyy, &izz);
        // The mass test skips the static wall although it is nearer.
        if (m > 0 && h.Fraction < best) {
            best = h.Fraction;
            picked = h.Body;
        }
    }
    EXPECT_EQ(picked, ball);

    Hits.clear();
    FilterReturn = 0; // ends the cast
    NewtonWorldRayCast(World, Vector3f(-10, 0, 0), Vector3f(10, 0, 0), RecordHit, &Hits);
    EXPECT_EQ(Hits.size(), 1u);
    // The fixture does not reset this, and later ray tests rely on the negative value.
    FilterReturn = -1;
}

TEST_F(NewtonTest, HullsOnOneSphereCollideAsThatSphereOthersAsHulls) {
    // Both clouds have all points at distance ~6 from the origin; only the
    // first covers the sphere.
    std::vector<float> ball, rope;
    // The six corners of an octahedron: i / 2 picks the axis and i % 2 the sign, so i = 3 gives
    // (0, 6, 0).
    for (int i = 0; i < 6; ++i) {
        float c[3] = {0, 0, 0};
        c[i / 2] = i % 2 ? 6.0f : -6.0f;
        ball.insert(ball.end(), c, c + 3);
    }
    // Two rings of eight points, radius 0.05, at the ends of a 12-unit rod. Each point is about
    // 6.0002 from the origin, so equal distance alone must not make the cloud a sphere.
    for (float x : {-6.0f, 6.0f})
        for (int k = 0; k < 8; ++k) {
            float a = 0.785398f * float(k);
            rope.insert(rope.end(), {x, 0.05f * std::cos(a), 0.05f * std::sin(a)});
        }
    for (bool isBall : {true, false}) {
        TWorld world;
        std::vector<float>& cloud = isBall ? ball : rope;
        NewtonCollision* shape =
            NewtonCreateConvexHull(world, int(cloud.size() / 3), cloud.data(), 12, nullptr);
        NewtonBody* body = NewtonCreateBody(world, shape);
        NewtonReleaseCollision(world, shape);
        Hits.clear();
        // Passes 5 from the centre: through the sphere, outside the octahedron.
        NewtonWorldRayCast(world, Vector3f(3, 4, -20), Vector3f(3, 4, 20), RecordHit, &Hits);
        // The rod stays within 0.05 of the x axis and the ray passes it at y = 4, so a hit there
        // would mean it had been taken for a sphere.
        EXPECT_EQ(Hits.size(), isBall ? 1u : 0u);
        if (isBall && !Hits.empty()) {
            EXPECT_EQ(Hits[0].Body, body);
        }
    }
}

TEST_F(NewtonTest, BadInputIsRefusedAndTheWorldStillRuns) {
    NewtonBody* a = Sphere(World, 1, 1, Vector3f(0, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float three[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Four points but all with z = 0, so they enclose no volume; the three above are too few to do
    // so.
    float flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    std::vector<std::function<void()>> cases = {
        [&] { NewtonCreateConvexHull(World, 3, three, 12, nullptr); },
        [&] { NewtonCreateConvexHull(World, 4, flat, 12, nullptr); },
        [&] { NewtonCreateConvexHull(World, 4, nullptr, 12, nullptr); },
        [&] { NewtonCreateConvexHull(World, 4, flat, 8, nullptr); },
        [&] { NewtonBodySetMatrix(a, At(Vector3f(nan, 0, 0))); },
        [&] { NewtonBodySetVelocity(a, Vector3f(0, nan, 0)); },
        [&] { NewtonBodySetOmega(a, Vector3f(0, 0, nan)); },
        [&] { NewtonConstraintCreateBall(World, Vector3f(0, 0, 0), a, a); },
        [&] { NewtonConstraintCreateHinge(World, Vector3f(0, 0, 0), Vector3f(0, 0, 1), a, a); },
        [&] {
            NewtonConstraintCreateHinge(World, Vector3f(0, 0, 0), Vector3f(0, 0, 0), a, nullptr);
        },
        [&] { NewtonBodySetMassMatrix(a, -1, 1, 1, 1); },
        [&] { NewtonCreateSphere(World, 0, 1, 1, nullptr); },
        [&] { NewtonUpdate(World, nan); },
        [&] { NewtonUpdate(World, 0); },
        [&] { NewtonUpdate(nullptr, 0.012f); },
        [&] { NewtonMaterialSetDefaultElasticity(World, 0, 7, 1); },
        [&] { NewtonWorldRayCast(World, Vector3f(0, 0, 0), Vector3f(1, 0, 0), nullptr, nullptr); },
        [&] {
            TVector3f v;
            NewtonBodyGetVelocity(nullptr, v);
        },
    };
    // The index in the message is the case's place in the list, counted from 0.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_THROW(cases[i](), std::invalid_argument) << "case " << i;
    EXPECT_FLOAT_EQ(BodyPosition(a).x, 0) << "a refused matrix leaves the pose";
    NewtonBodySetForceAndTorqueCallback(a, Gravity);
    NewtonUpdate(World, 0.012f);
    // Exactly one step of gravity, -10 * 0.012: neither the refused velocity nor the refused mass
    // left a trace.
    EXPECT_NEAR(BodyVelocity(a).y, -0.12f, 1e-5f);
}

TEST_F(NewtonTest, ReleasedShapesStayWithTheirBodiesAndCannotBeReleasedTwice) {
    NewtonCollision* shape = NewtonCreateSphere(World, 1, 1, 1, nullptr);
    NewtonBody* body = NewtonCreateBody(World, shape);
    NewtonReleaseCollision(World, shape);
    EXPECT_THROW(NewtonReleaseCollision(World, shape), std::invalid_argument);
    NewtonBodySetMassMatrix(body, 1, 1, 1, 1);
    NewtonUpdate(World, 0.012f);
    Hits.clear();
    // The hit proves that the body still has its shape after the release.
    NewtonWorldRayCast(World, Vector3f(-5, 0, 0), Vector3f(5, 0, 0), RecordHit, &Hits);
    ASSERT_EQ(Hits.size(), 1u);
    EXPECT_EQ(Hits[0].Body, body);
}

// The checks below expect exact totals, so no other test may use these allocators.
int Allocations = 0, Frees = 0;
void* CountingAlloc(int size) {
    ++Allocations;
    return ::operator new(size_t(size));
}
void CountingFree(void* p, int) {
    ++Frees;
    ::operator delete(p);
}

TEST(NewtonWorldTest, GivenAllocatorsHoldTheWorld) {
    // Created and destroyed by hand because TWorld passes no allocators and Frees must be read
    // after the destroy.
    NewtonWorld* world = NewtonCreate(CountingAlloc, CountingFree);
    EXPECT_EQ(Allocations, 1);
    Sphere(world, 1, 1, Vector3f(0, 0, 0));
    NewtonUpdate(world, 0.012f);
    NewtonDestroy(world);
    // One block taken and one given back, although a body was made in between: its memory does not
    // come back through CountingFree.
    EXPECT_EQ(Frees, 1);
    // Allocator and free function come as a pair; one without the other is refused.
    EXPECT_THROW(NewtonCreate(CountingAlloc, nullptr), std::invalid_argument);
}

} // namespace
