// The records behind the opaque handles of physics/Newton.h and the helpers the
// engine's source files share. Included only by physics/*.cpp: this is the one
// place where the interface meets Bullet.
#pragma once

#include "physics/Newton.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

struct NewtonWorld;

// A shape and what the contact pass needs to know about it. Bodies share it
// through shared_ptr; NewtonReleaseCollision drops the creator's reference.
struct NewtonCollision {
    std::unique_ptr<btCollisionShape> Shape;
    std::vector<std::unique_ptr<btCollisionShape>> Parts; // children of a compound
    bool IsSphere = false;                                // collided as an exact sphere
    float SphereRadius = 0;
    btVector3 SphereCenter{0, 0, 0}; // in the body's frame
};

struct NewtonBody {
    NewtonWorld* World = nullptr;
    std::shared_ptr<NewtonCollision> Collision;
    std::unique_ptr<btRigidBody> Rigid;
    float Mass = 0;
    btVector3 Inertia{0, 0, 0};
    NewtonApplyForceAndTorque ForceCallback = nullptr;
    NewtonSetTransform TransformCallback = nullptr;
    void* UserData = nullptr;
    bool AutoFreeze = true;
    btVector3 Force{0, 0, 0}, Torque{0, 0, 0}; // gathered during the force callback
    btTransform LastReported;                  // pose last handed to the transform callback
};

enum class TJointKind { Ball, Hinge, UpVector };

// A joint as the contact pass sees it: pivots and pin in each body's frame.
// Parent may be null (the world).
struct NewtonJoint {
    TJointKind Kind = TJointKind::Ball;
    NewtonBody* Child = nullptr;
    NewtonBody* Parent = nullptr;
    btVector3 PivotInChild{0, 0, 0}, PivotInParent{0, 0, 0};
    btVector3 PinInChild{0, 0, 1};
    std::unique_ptr<btTypedConstraint> Constraint;
};

// The elastic pass over touching pairs; runs inside each substep, before the
// constraint solver (ElasticContacts.cpp).
void ResolveElasticContacts(NewtonWorld& world);

// The dynamics world with the elastic pass run before Bullet's solver, and a
// single fixed step without Bullet's own substepping and interpolation.
class TPendixDynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    TPendixDynamicsWorld(NewtonWorld& owner, btDispatcher* dispatcher,
                         btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), Owner(owner) {}

    void SingleStep(btScalar seconds) { internalSingleStepSimulation(seconds); }

  protected:
    void solveConstraints(btContactSolverInfo& info) override {
        ResolveElasticContacts(Owner);
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

  private:
    NewtonWorld& Owner;
};

struct NewtonWorld {
    NewtonFreeMemory Deallocator = nullptr;
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btBroadphaseInterface> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<TPendixDynamicsWorld> Dynamics;
    std::vector<std::unique_ptr<NewtonBody>> Bodies;
    std::vector<std::unique_ptr<NewtonJoint>> Joints;
    std::vector<std::shared_ptr<NewtonCollision>> Collisions; // not yet released
    float MinimumFrameRate = 60;
    float Elasticity = 0.4f;
    float SubstepSeconds = 0; // length of the substep being run
    bool InForceCallback = false;
};

// Substeps per frame of the minimum frame rate: the contact pass needs short
// steps so that impacts are caught before the balls overlap.
constexpr int SubstepsPerFrame = 4;

inline btVector3 ToBt(const TVector3f& v) {
    return btVector3(v.x, v.y, v.z);
}
inline TVector3f FromBt(const btVector3& v) {
    return Vector3f(float(v.x()), float(v.y()), float(v.z()));
}
btTransform ToBtTransform(const TMatrix4f& m);
TMatrix4f FromBtTransform(const btTransform& t);
inline NewtonBody* BodyOf(const btCollisionObject* object) {
    return static_cast<NewtonBody*>(object->getUserPointer());
}
