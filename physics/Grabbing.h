// Dragging a grabbed body: the pull set by mouse moves and the force callback
// that applies it. Picking and the mouse handlers build on this.
#pragma once

#include "math/VectorMath.h"

struct NewtonBody;

// Pull towards the point under the cursor, set by mouse moves (x only).
extern TVector3f DragVector;
// Point of the grabbed body that is pulled, in the body's own frame.
extern TVector3f GrabLocalPoint;

// Force callback of the grabbed body: gravity, a spring of stiffness 100 per
// unit mass along DragVector and a damping of 10 per unit mass on the velocity,
// applied at GrabLocalPoint.
void ApplyDragForce(const NewtonBody* body);
