// Joint separation of a cradle, watched from outside the engine: where each
// joint's two halves were when the cradle was built, and how far apart they
// have drifted since. Used by the physics figures and the soak run.
#pragma once

#include "math/VectorMath.h"
#include "physics/Cradle.h"

#include <vector>

struct NewtonBody;

struct TJointPivot {
    const NewtonBody* Child;
    const NewtonBody* Parent; // null: fixed in the world
    TVector3f InChild, InParent;
};

// Every element's rope tops on the anchor and ball centre on both ropes, as
// they are now (call right after the cradle is built, before it moves).
std::vector<TJointPivot> RecordCradleJoints(const TCradle& cradle);
// The largest distance between the two halves of any joint now.
float LargestJointSeparation(const std::vector<TJointPivot>& pivots);
