// The drag force of a grabbed body. Runs inside NewtonUpdate (force callback),
// so it may only call the engine's force calls and getters.
#include "physics/Grabbing.h"

#include "physics/Cradle.h"
#include "physics/Newton.h"

TVector3f DragVector = {0, 0, 0};
TVector3f GrabLocalPoint = {0, 0, 0};

void ApplyDragForce(const NewtonBody* body) {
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
    MatrixRotateVector(matrix, arm);
    NewtonBodyAddForce(body, force);
    NewtonBodyAddTorque(body, VectorCross(arm, force));
}
