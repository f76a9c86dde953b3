// Grabbing and dragging a body with the mouse, on the engine side: the ray-cast
// filter that picks the nearest body with mass, the grab and release of that
// body, the pull set by mouse moves and the force callback that applies it.
// The window turns cursor positions into world points (near and far ends of
// the picking ray) and calls these; nothing here knows about windows or GL.
#pragma once

#include "math/VectorMath.h"

struct NewtonWorld;
struct NewtonBody;

// The body being pulled, or null.
extern const NewtonBody* GrabbedBody;
// The last left-button press hit a body (cleared by any press).
extern bool Grabbing;
// Fraction along the picking ray of the nearest accepted hit (1.1 before a cast).
extern float GrabParam;
// Point of the grabbed body that is pulled, in the body's own frame.
extern TVector3f GrabLocalPoint;
// Pull towards the point under the cursor, set by mouse moves (x only).
extern TVector3f DragVector;

// Ray-cast filter: keeps the nearest hit body with mass in GrabbedBody and
// GrabParam; returns the hit's fraction so every nearer body is still seen.
float RayCastFilter(const NewtonBody* body, const TVector3f& hitNormal, int collisionID,
                    void* userData, float fraction);

// A left-button press along the ray near..far: picks the nearest body with
// mass and, when one is hit, grabs it (GrabBody).
void GrabBodyOnRay(const NewtonWorld* world, const TVector3f& nearPoint, const TVector3f& farPoint);
// Makes body the grabbed one: pulled at its origin by ApplyDragForce, kept
// awake, Grabbing set.
void GrabBody(const NewtonWorld* world, const NewtonBody* body);
// A mouse move while grabbing: the pull along x towards the point of the new
// ray at the depth fraction of the press.
void DragTowardsRay(const TVector3f& nearPoint, const TVector3f& farPoint);
// The left-button release: the body gets gravity back, may sleep again, and
// the pull is cleared. Grabbing is left as it is.
void ReleaseGrabbedBody(const NewtonWorld* world);

// Force callback of the grabbed body: gravity, a spring of stiffness 100 per
// unit mass along DragVector and a damping of 10 per unit mass on the velocity,
// applied at GrabLocalPoint.
void ApplyDragForce(const NewtonBody* body);
