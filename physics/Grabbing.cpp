// Grabbing and dragging on the engine side. ApplyDragForce runs inside
// NewtonUpdate and RayCastFilter inside NewtonWorldRayCast, both on the one
// thread, so the shared values below need no lock.
#include "physics/Grabbing.h"

#include "physics/Cradle.h"
#include "physics/Newton.h"

// Turns a mouse press into a grabbed body and mouse moves into a force on it. A grab swaps the
// body's gravity callback for ApplyDragForce, moves only update DragVector, and the callback reads
// that value whenever the engine asks for forces. DragTowardsRay and ReleaseGrabbedBody use
// GrabbedBody unchecked, so they need a grab in progress.
const NewtonBody* GrabbedBody = nullptr;
bool Grabbing = false;
float GrabParam = 0;
TVector3f GrabLocalPoint = {0, 0, 0};
TVector3f DragVector = {0, 0, 0};

float RayCastFilter(const NewtonBody* body, const TVector3f&, int, void*, float fraction) {
    float mass, ixx, iyy, izz;
    NewtonBodyGetMassMatrix(body, &mass, &ixx, &iyy, &izz);
    // Static bodies are passed over, so an anchor in front does not block the pick.
    if (mass > 0 && fraction < GrabParam) {
        GrabParam = fraction;
        GrabbedBody = body;
    }
    return fraction;
}

void GrabBodyOnRay(const NewtonWorld* world, const TVector3f& nearPoint,
                   const TVector3f& farPoint) {
    GrabbedBody = nullptr;
    // Hit fractions end at 1, so 1.1 lets the first hit on a body with mass through.
    GrabParam = 1.1f;
    NewtonWorldRayCast(world, nearPoint, farPoint, RayCastFilter, nullptr);
    if (GrabbedBody) {
        GrabBody(world, GrabbedBody);
    }
}

void GrabBody(const NewtonWorld* world, const NewtonBody* body) {
    GrabbedBody = body;
    Grabbing = true;
    GrabLocalPoint = Vector3f(0, 0, 0);
    NewtonBodySetForceAndTorqueCallback(body, ApplyDragForce);
    NewtonBodySetAutoFreeze(body, 0);
    NewtonWorldUnfreezeBody(world, body);
}

void DragTowardsRay(const TVector3f& nearPoint, const TVector3f& farPoint) {
    TMatrix4f matrix;
    NewtonBodyGetMatrix(GrabbedBody, matrix);
    const TVector3f grabbed = MatrixTransformPoint(matrix, GrabLocalPoint);
    // With near x = 0, far x = 100 and GrabParam = 0.2 the target is 20; a body at x = 5 gets a
    // pull of 0.1 * 15 = 1.5. The pull then stays fixed until the next move, even as the body
    // travels.
    const float target = nearPoint.x + GrabParam * (farPoint.x - nearPoint.x);
    DragVector = Vector3f(0.1f * (target - grabbed.x), 0, 0);
}

void ReleaseGrabbedBody(const NewtonWorld* world) {
    NewtonWorldUnfreezeBody(world, GrabbedBody);
    NewtonBodySetAutoFreeze(GrabbedBody, 1);
    // Gravity is set outright, not whatever callback the body had before the grab.
    NewtonBodySetForceAndTorqueCallback(GrabbedBody, ApplyGravity);
    GrabbedBody = nullptr;
    DragVector = Vector3f(0, 0, 0);
}

void ApplyDragForce(const NewtonBody* body) {
    // Must come first: it sets the force, while the pull below is added to it.
    ApplyGravity(body);
    TVector3f v;
    NewtonBodyGetVelocity(body, v);
    float m, ixx, iyy, izz;
    NewtonBodyGetMassMatrix(body, &m, &ixx, &iyy, &izz);
    TVector3f force =
        Vector3f(100 * m * DragVector.x - 10 * m * v.x, 100 * m * DragVector.y - 10 * m * v.y,
                 100 * m * DragVector.z - 10 * m * v.z);
    TMatrix4f matrix;
    NewtonBodyGetMatrix(body, matrix);
    TVector3f arm = GrabLocalPoint;
    // Rotated without translation, since the arm is an offset from the body's origin.
    MatrixRotateVector(matrix, arm);
    NewtonBodyAddForce(body, force);
    NewtonBodyAddTorque(body, VectorCross(arm, force));
}
