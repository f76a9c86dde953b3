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
    int Group = -1;                            // joint group, -1 when in none
};

enum class TJointKind { Ball, Hinge, UpVector };

// A joint, solved by our own direct joint solver (JointSolver.cpp): pivots and
// pins in each body's frame. Parent may be null (the world: then the parent
// pivot and pin are world values). Link tells Bullet the bodies are joined, so
// they do not collide and sleep together; it adds no rows to Bullet's solver.
struct NewtonJoint {
    TJointKind Kind = TJointKind::Ball;
    NewtonBody* Child = nullptr;
    NewtonBody* Parent = nullptr;
    btVector3 PivotInChild{0, 0, 0}, PivotInParent{0, 0, 0};
    btVector3 PinInChild{0, 0, 1}, PinInParent{0, 0, 1};
    float Stiffness = 0.9f;
    std::unique_ptr<btTypedConstraint> Link;
};

// One velocity equation of a joint: J[0] . (v, w) of body A + J[1] . (v, w)
// of body B = 0, with MJ = M^-1 J^T for each side and the position error.
struct TJointRow {
    int Body[2] = {-1, -1}; // indices into the group's bodies, -1: static or world
    double J[2][6] = {};
    double MJ[2][6] = {};
    double Error = 0;
    double Beta = 0; // share of the error corrected per substep
};

// Dynamic bodies joined by joints, solved together.
struct TJointGroup {
    std::vector<NewtonBody*> Bodies;
    std::vector<const NewtonJoint*> Joints;
    std::vector<TJointRow> Rows;
    std::vector<double> Factor; // Cholesky factor of J M^-1 J^T (regularised)
    bool Prepared = false;      // rows and factor are from this substep
};

// The per-substep work done inside Bullet's step, in this order: forces to
// velocities, joints prepared and their velocities made consistent, the
// elastic contact pass, joint position errors corrected; then Bullet's solver
// handles the contacts (penetration only) and integrates.
void SubstepBeforeSolver(NewtonWorld& world);

// JointSolver.cpp
void RegroupJoints(NewtonWorld& world);
void PrepareJointGroup(NewtonWorld& world, TJointGroup& group);
// newSubstep: the first projection of a substep (before the forces); it resets
// the groups' rows and gives back the energy the time step cost.
void ProjectJointVelocities(NewtonWorld& world, bool newSubstep);
void CorrectJointPositions(NewtonWorld& world);
// Velocity change (linear, angular per body of the group, 6 doubles each) for
// unit impulses `directions` at `points` on `bodies`, as the joints pass them
// on. Bodies outside any group respond alone. `touched` receives the bodies.
struct TImpulseResponse {
    std::vector<NewtonBody*> Bodies;
    std::vector<double> Change; // 6 per body
};
void RespondToImpulses(NewtonWorld& world, NewtonBody* const* bodies, const btVector3* points,
                       const btVector3* directions, int count, TImpulseResponse& out);

// ElasticContacts.cpp
void ResolveElasticContacts(NewtonWorld& world);

// The dynamics world with our joint solver and elastic pass run before
// Bullet's solver, and a single fixed step without Bullet's own substepping.
class TPendixDynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    TPendixDynamicsWorld(NewtonWorld& owner, btDispatcher* dispatcher,
                         btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), Owner(owner) {}

    void SingleStep(btScalar seconds) { internalSingleStepSimulation(seconds); }

  protected:
    // Only damping: the predicted poses Bullet computes here serve continuous
    // collision detection, which no body uses.
    void predictUnconstraintMotion(btScalar seconds) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject() && body->isActive())
                body->applyDamping(seconds);
        }
    }

    void solveConstraints(btContactSolverInfo& info) override {
        SubstepBeforeSolver(Owner);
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
    std::vector<TJointGroup> Groups;
    bool GroupsChanged = true; // joints or masses changed: regroup before the next substep
    float MinimumFrameRate = 60;
    float Elasticity = 0.4f;
    float SubstepSeconds = 0; // length of the substep being run
    bool InForceCallback = false;
};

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
