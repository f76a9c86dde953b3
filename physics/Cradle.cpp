// Building the cradle elements: anchors, ropes, balls, joints, masses and
// callbacks. Uses only the engine interface; Bullet is not visible here.
#include "physics/Cradle.h"

#include "models/gl3ds.h"
#include "physics/Newton.h"
#include "physics/glPrimitives.h"

#include <stdexcept>
#include <string>

namespace {

// Builds each element from the top down: a static anchor, two ropes jointed to it, then a ball
// hinged to both ropes. Balls and ropes start alike in CreateHullBody, and AddRope then replaces
// the mass and matrix for a rope. Bodies are placed before they are jointed, because the joint
// pivots are given as world points. The finished poses go into Rest, from which potential energy
// is later measured. Afterwards the engine drives the two callbacks at the end.
constexpr float BallMass = 250, BallInertia = 1600;
constexpr float RopeMass = 0.5f, RopeInertia = 4.6875f; // 0.25^2 * 75
constexpr float LinearDamping = 0.001f;
// In the joint solver's BetaForStiffness a stiffness of 0.01 gives 0.2 + 0.8 * 0.01 = 0.208, the
// share of the position error corrected in a substep.
constexpr float HingeStiffness = 0.01f;

TMatrix4f Translation(const TVector3f& position) {
    TMatrix4f m;
    MatrixIdentity(m);
    MatrixSetTranslation(m, position);
    return m;
}

// The body shared by balls and ropes: the hull of the model's first mesh with
// a ball's mass, at Position.
NewtonBody* CreateHullBody(NewtonWorld* world, const TVector3f& position, const TAll3dsMesh& model,
                           const char* owner) {
    if (model.Meshes.empty() || !model.Meshes[0])
        throw std::invalid_argument(std::string(owner) + ": the model has no mesh");
    const T3dsMesh& mesh = *model.GetMesh(0);
    // The hull is built from VertexCount points, so a count above the vector's size would read
    // past its end.
    if (mesh.VertexCount < 0 || size_t(mesh.VertexCount) > mesh.Vertices.size())
        throw std::invalid_argument(std::string(owner) + ": mesh vertex count exceeds its data");
    // A mesh without vertices hands on a null array; the hull call refuses it.
    const float* cloud = reinterpret_cast<const float*>(mesh.Vertices.data());
    // The 12 is the stride in bytes: three packed floats per vertex.
    NewtonCollision* shape = NewtonCreateConvexHull(world, mesh.VertexCount, cloud, 12, nullptr);
    NewtonBody* body = NewtonCreateBody(world, shape);
    NewtonBodySetLinearDamping(body, LinearDamping);
    NewtonBodySetMassMatrix(body, BallMass, BallInertia, BallInertia, BallInertia);
    NewtonBodySetForceAndTorqueCallback(body, ApplyGravity);
    NewtonBodySetMatrix(body, Translation(position));
    // Gives up only the reference held here; the body goes on using the shape for its contacts.
    NewtonReleaseCollision(world, shape);
    return body;
}

// A rope hanging from the anchor at Top, tilted by the angles (degrees).
TPendixRope& AddRope(TCradle& cradle, const TVector3f& top, const TVector3f& angles) {
    cradle.Ropes.push_back(std::make_unique<TPendixRope>(cradle.World, top, *cradle.RopeModel));
    // The list holds pointers, so this reference stays valid when the list grows: the caller still
    // uses the first rope after adding the second.
    TPendixRope& rope = *cradle.Ropes.back();
    NewtonBodySetMassMatrix(rope.Body, RopeMass, RopeInertia, RopeInertia, RopeInertia);
    NewtonBodySetForceAndTorqueCallback(rope.Body, ApplyGravity);
    // A rope's origin is its middle, so a rope 12 long sits 6 below its top.
    TMatrix4f matrix = Translation(Vector3f(top.x, top.y - 6, top.z));
    MatrixSetRotation(matrix, angles);
    NewtonBodySetMatrix(rope.Body, matrix);
    return rope;
}

} // namespace

// Keeps the address of the caller's model, which must therefore outlive the ball.
TPendixBall::TPendixBall(NewtonWorld* World, const TVector3f& Position, const TAll3dsMesh& Mesh)
    : Mesh(&Mesh), Body(CreateHullBody(World, Position, Mesh, "TPendixBall")) {
    MatrixIdentity(Matrix);
    MatrixSetTranslation(Matrix, Position);
}

TPendixRope::TPendixRope(NewtonWorld* World, const TVector3f& Position, const TAll3dsMesh& Mesh)
    : Mesh(&Mesh), Body(CreateHullBody(World, Position, Mesh, "TPendixRope")) {}

void CreateCradleElement(TCradle& Cradle, const TVector3f& P) {
    // Tested before the first engine call, so this throw leaves the world and the lists untouched.
    if (!Cradle.World || !Cradle.BallModel || !Cradle.RopeModel || !Cradle.PrimitiveManager)
        throw std::invalid_argument(
            "CreateCradleElement: world, models or primitive manager missing");
    NewtonWorld* world = Cradle.World;

    NewtonCollision* sphere = NewtonCreateSphere(world, 2, 2, 2, nullptr);
    NewtonBody* anchor = NewtonCreateBody(world, sphere);
    // Zero mass makes the anchor static: the solvers count only bodies with mass above 0 as
    // dynamic.
    NewtonBodySetMassMatrix(anchor, 0, 0, 0, 0);
    NewtonBodySetForceAndTorqueCallback(anchor, ApplyGravity);
    NewtonBodySetMatrix(anchor, Translation(P));

    TVector3f top1 = Vector3f(P.x, P.y, P.z + 3);
    TPendixRope& rope1 = AddRope(Cradle, top1, Vector3f(-15, 0, -90));
    // The rope is the child and the anchor the parent. RegroupJoints passes over joints whose
    // child is static, so swapping them would drop this joint from its group.
    NewtonConstraintCreateBall(world, top1, rope1.Body, anchor);

    TVector3f top2 = Vector3f(P.x, P.y, P.z - 3);
    TPendixRope& rope2 = AddRope(Cradle, top2, Vector3f(15, 0, -90));
    NewtonBodySetTransformCallback(rope2.Body, UpdatePrimitiveMatrix);
    TMatrix4f matrix2;
    NewtonBodyGetMatrix(rope2.Body, matrix2);
    // Starting from the body's present matrix puts the capsule in place before the transform
    // callback first runs.
    TNewtonCapsule* capsule = Cradle.PrimitiveManager->AddCapsule(matrix2, 0.025f, 12);
    capsule->Color = Vector3f(1, 1, 1);
    NewtonBodySetUserData(rope2.Body, capsule);
    NewtonConstraintCreateBall(world, top2, rope2.Body, anchor);

    TVector3f centre = Vector3f(P.x, P.y - 12, P.z);
    Cradle.Balls.push_back(std::make_unique<TPendixBall>(world, centre, *Cradle.BallModel));
    NewtonBody* ball = Cradle.Balls.back()->Body;
    TVector3f pin = Vector3f(0, 0, 1);
    NewtonJointSetStiffness(NewtonConstraintCreateHinge(world, centre, pin, ball, rope1.Body),
                            HingeStiffness);
    NewtonJointSetStiffness(NewtonConstraintCreateHinge(world, centre, pin, ball, rope2.Body),
                            HingeStiffness);
    // Holds the ball upright while the ropes turn about z at its hinges. The element now has 3 + 3
    // + 5 + 5 + 2 = 18 joint equations for three moving bodies with 18 degrees of freedom; it can
    // still swing because some of the equations are redundant.
    NewtonConstraintCreateUpVector(world, Vector3f(0, 1, 0), ball);

    TElementRest rest;
    rest.Pivot = P;
    NewtonBodyGetMatrix(ball, rest.Ball);
    NewtonBodyGetMatrix(rope1.Body, rest.FrontRope);
    NewtonBodyGetMatrix(rope2.Body, rest.BackRope);
    // One entry per ball, in the same order, with its ropes at 2i and 2i + 1 in Ropes; ReadCradle
    // relies on this pairing.
    Cradle.Rest.push_back(rest);

    NewtonReleaseCollision(world, sphere);
}

void ApplyGravity(const NewtonBody* body) {
    float mass, ixx, iyy, izz;
    NewtonBodyGetMassMatrix(body, &mass, &ixx, &iyy, &izz);
    // Gives -2500 for a ball, -5 for a rope and 0 for the anchor.
    NewtonBodySetForce(body, Vector3f(0, -10 * mass, 0));
}

void UpdatePrimitiveMatrix(const NewtonBody* body, const TMatrix4f& matrix) {
    // The cast is unchecked, so a body with this callback must carry a primitive or null as its
    // user data.
    auto* primitive = static_cast<TNewtonPrimitive*>(NewtonBodyGetUserData(body));
    if (primitive)
        primitive->Matrix = matrix;
}
