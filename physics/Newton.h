// The physics engine interface: the rigid-body calls the cradle, the grabbing
// code and the drawing use, with opaque handles and plain function callbacks.
// Everything behind it lives in physics/ on Bullet; this header must not
// include a Bullet header, so the engine can be swapped without touching a
// caller.
//
// Contracts kept by the implementation:
// - Bodies are created static (mass 0) at the identity pose; auto-freeze on.
// - NewtonUpdate(world, t) runs ceil(t * MinimumFrameRate) equal substeps (the
//   minimum frame rate defaults to 60). Each substep first calls the force
//   callback of every awake body with mass, then advances. After the last
//   substep the transform callback of every body whose matrix changed runs.
// - Joints are solved exactly in every substep; their stiffness sets how much
//   of a position error is corrected per substep.
// - Force calls (SetForce, AddForce, AddTorque) are accepted only inside a
//   force callback; elsewhere they raise std::logic_error.
// - Touching bodies that approach each other are separated by elastic impulses
//   with the default elasticity (0.4 until set); joints hold while they do.
// - NewtonWorldRayCast reports every body the segment hits, farthest first;
//   the value the filter returns becomes the segment's new end (hits beyond it
//   are skipped), so returning the hit's fraction still sees every nearer body
//   and returning 0 ends the cast.
// - Bodies joined by a joint never collide with each other.
// - Bad input (null handles, NaN, hulls with fewer than 4 points or no volume,
//   a joint whose child and parent are the same body, negative mass) raises
//   std::invalid_argument naming the call; the world is left unchanged.
#pragma once

#include "math/VectorMath.h"

struct NewtonWorld;
struct NewtonBody;
struct NewtonCollision;
struct NewtonJoint;

using NewtonAllocMemory = void* (*)(int sizeInBytes);
using NewtonFreeMemory = void (*)(void* ptr, int sizeInBytes);

// Called once per substep for an awake body with mass; set its forces here.
using NewtonApplyForceAndTorque = void (*)(const NewtonBody* body);
// Called after an update moved the body, with its new matrix.
using NewtonSetTransform = void (*)(const NewtonBody* body, const TMatrix4f& matrix);
// Called for each body a ray hits; fraction is 0 at the start, 1 at the end.
using NewtonWorldRayFilterCallback = float (*)(const NewtonBody* body, const TVector3f& hitNormal,
                                               int collisionID, void* userData, float fraction);

// Allocators are optional: when given, the world's own record comes from them.
NewtonWorld* NewtonCreate(NewtonAllocMemory allocator, NewtonFreeMemory deallocator);
void NewtonDestroy(const NewtonWorld* world);
void NewtonSetMinimumFrameRate(const NewtonWorld* world, float frameRate);
void NewtonUpdate(const NewtonWorld* world, float timestep);

int NewtonMaterialGetDefaultGroupID(const NewtonWorld* world);
void NewtonMaterialSetDefaultElasticity(const NewtonWorld* world, int id0, int id1,
                                        float elasticCoef);

// Shapes are reference counted: bodies keep them after NewtonReleaseCollision.
NewtonCollision* NewtonCreateSphere(const NewtonWorld* world, float radiusX, float radiusY,
                                    float radiusZ, const TMatrix4f* offsetMatrix);
// A hull whose points all lie on one sphere is collided as that sphere.
NewtonCollision* NewtonCreateConvexHull(const NewtonWorld* world, int count,
                                        const float* vertexCloud, int strideInBytes,
                                        const TMatrix4f* offsetMatrix);
void NewtonReleaseCollision(const NewtonWorld* world, const NewtonCollision* collision);

NewtonBody* NewtonCreateBody(const NewtonWorld* world, const NewtonCollision* collision);
void NewtonBodySetMassMatrix(const NewtonBody* body, float mass, float Ixx, float Iyy, float Izz);
void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy,
                             float* Izz);
void NewtonBodySetMatrix(const NewtonBody* body, const TMatrix4f& matrix);
void NewtonBodyGetMatrix(const NewtonBody* body, TMatrix4f& matrix);
// Fraction of the linear velocity lost per second (0..1).
void NewtonBodySetLinearDamping(const NewtonBody* body, float linearDamp);
void NewtonBodySetForceAndTorqueCallback(const NewtonBody* body,
                                         NewtonApplyForceAndTorque callback);
void NewtonBodySetTransformCallback(const NewtonBody* body, NewtonSetTransform callback);
void NewtonBodySetUserData(const NewtonBody* body, void* userData);
void* NewtonBodyGetUserData(const NewtonBody* body);
// 1: the body may fall asleep when at rest; 0: it stays awake.
void NewtonBodySetAutoFreeze(const NewtonBody* body, int state);
void NewtonWorldUnfreezeBody(const NewtonWorld* world, const NewtonBody* body);
void NewtonBodyGetVelocity(const NewtonBody* body, TVector3f& velocity);
void NewtonBodyGetOmega(const NewtonBody* body, TVector3f& omega);
// Set the linear and angular velocity outright (posing the cradle by hand); a
// body with mass is woken. Static bodies keep zero velocity.
void NewtonBodySetVelocity(const NewtonBody* body, const TVector3f& velocity);
void NewtonBodySetOmega(const NewtonBody* body, const TVector3f& omega);
void NewtonBodySetForce(const NewtonBody* body, const TVector3f& force);
void NewtonBodyAddForce(const NewtonBody* body, const TVector3f& force);
void NewtonBodyAddTorque(const NewtonBody* body, const TVector3f& torque);

// A null parent joins the child to the world.
NewtonJoint* NewtonConstraintCreateBall(const NewtonWorld* world, const TVector3f& pivotPoint,
                                        const NewtonBody* childBody, const NewtonBody* parentBody);
NewtonJoint* NewtonConstraintCreateHinge(const NewtonWorld* world, const TVector3f& pivotPoint,
                                         const TVector3f& pinDir, const NewtonBody* childBody,
                                         const NewtonBody* parentBody);
// Keeps the body's axis that points along pin at creation pointing along pin.
NewtonJoint* NewtonConstraintCreateUpVector(const NewtonWorld* world, const TVector3f& pinDir,
                                            const NewtonBody* body);
// How firmly the joint corrects its error: 1 rigid, down to 0 soft. Even at 0
// the joint still pulls its bodies back together within a fraction of a second.
void NewtonJointSetStiffness(const NewtonJoint* joint, float stiffness);

void NewtonWorldRayCast(const NewtonWorld* world, const TVector3f& p0, const TVector3f& p1,
                        NewtonWorldRayFilterCallback filter, void* userData);
