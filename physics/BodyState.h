// A body's position and velocity as values, for code that watches the cradle
// from outside the engine (the benchmark and the tests). Engine calls only.
#pragma once

#include "physics/Newton.h"

inline TVector3f BodyPosition(const NewtonBody* body) {
    TMatrix4f m;
    NewtonBodyGetMatrix(body, m);
    return Vector3f(m[12], m[13], m[14]);
}

inline TVector3f BodyVelocity(const NewtonBody* body) {
    TVector3f v;
    NewtonBodyGetVelocity(body, v);
    return v;
}
