// The elastic contact pass: before Bullet's solver runs in a substep, every
// pair of touching bodies that approach each other gets an impulse that makes
// them separate with the world's elasticity, one pair at a time, repeated until
// no pair approaches. Resolving pairs one after another (instead of all at once,
// as Bullet's solver does) is what lets an impact run through a row of touching
// balls instead of moving them all together. Afterwards Bullet's contacts only
// keep the bodies from overlapping.
//
// Each impulse is computed for the bodies as joined by their joints: a unit
// push on one body moves everything jointed to it (a ball and its ropes), as
// the joint solver passes it on. The impulse then changes all their velocities
// consistently, so no energy is lost when the joints are solved.
#include "physics/NewtonInternal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Gaps up to this size count as touching (plus what closes during the substep).
constexpr float TouchTolerance = 1e-3f;
// Approach speeds below this are resting contacts, left to Bullet.
constexpr float MinApproachSpeed = 1e-4f;
constexpr int MaxSweeps = 64;

struct TContact {
    NewtonBody* A;
    NewtonBody* B;
    btVector3 Normal;         // from A to B
    btVector3 PointA, PointB; // world contact points on A and B
    float Distance;           // gap, negative when overlapping
};

bool Dynamic(const NewtonBody* body) {
    return body && body->Mass > 0;
}

btVector3 PointVelocity(const NewtonBody& body, const btVector3& point) {
    const btRigidBody& rb = *body.Rigid;
    return rb.getLinearVelocity() +
           rb.getAngularVelocity().cross(point - rb.getCenterOfMassPosition());
}

float ApproachSpeed(const TContact& c) {
    return float((PointVelocity(*c.A, c.PointA) - PointVelocity(*c.B, c.PointB)).dot(c.Normal));
}

bool SphereContact(NewtonBody* a, NewtonBody* b, TContact& out) {
    const NewtonCollision& ca = *a->Collision;
    const NewtonCollision& cb = *b->Collision;
    btVector3 pa = a->Rigid->getWorldTransform() * ca.SphereCenter;
    btVector3 pb = b->Rigid->getWorldTransform() * cb.SphereCenter;
    btVector3 d = pb - pa;
    float length = float(d.length());
    if (length < 1e-6f)
        return false;
    out = {a,
           b,
           d / length,
           pa + d / length * ca.SphereRadius,
           pb - d / length * cb.SphereRadius,
           length - ca.SphereRadius - cb.SphereRadius};
    return true;
}

// The deepest point of the pair's contact manifolds (shapes other than spheres).
bool ManifoldContact(btBroadphasePair& pair, NewtonBody* a, NewtonBody* b, TContact& out) {
    if (!pair.m_algorithm)
        return false;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    bool found = false;
    for (int i = 0; i < manifolds.size(); ++i) {
        const btPersistentManifold& m = *manifolds[i];
        bool swapped = m.getBody0() != a->Rigid.get();
        for (int k = 0; k < m.getNumContacts(); ++k) {
            const btManifoldPoint& p = m.getContactPoint(k);
            if (found && p.getDistance() >= out.Distance)
                continue;
            // Bullet's normal points from body 1 towards body 0.
            btVector3 n = swapped ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
            btVector3 onA = swapped ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
            btVector3 onB = swapped ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
            out = {a, b, n, onA, onB, float(p.getDistance())};
            found = true;
        }
    }
    return found;
}

std::vector<TContact> GatherContacts(NewtonWorld& world) {
    std::vector<TContact> contacts;
    btBroadphasePairArray& pairs =
        world.Dynamics->getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        NewtonBody* a = BodyOf(oa);
        NewtonBody* b = BodyOf(ob);
        if ((!Dynamic(a) && !Dynamic(b)) || !oa->checkCollideWith(ob) || !ob->checkCollideWith(oa))
            continue;
        TContact c;
        bool spheres = a->Collision->IsSphere && b->Collision->IsSphere;
        if (spheres ? SphereContact(a, b, c) : ManifoldContact(pairs[i], a, b, c))
            contacts.push_back(c);
    }
    return contacts;
}

// Change of the separating speed per unit impulse, and the velocity change
// of every body it moves (a unit impulse: +normal on B, -normal on A).
struct TResponse {
    TImpulseResponse Change;
    double Compliance = 0;
};

double NormalSpeedChange(const TImpulseResponse& r, const NewtonBody* body, const btVector3& point,
                         const btVector3& normal) {
    auto it = std::find(r.Bodies.begin(), r.Bodies.end(), body);
    if (it == r.Bodies.end())
        return 0;
    size_t at = 6 * size_t(it - r.Bodies.begin());
    btVector3 dv(btScalar(r.Change[at]), btScalar(r.Change[at + 1]), btScalar(r.Change[at + 2]));
    btVector3 dw(btScalar(r.Change[at + 3]), btScalar(r.Change[at + 4]),
                 btScalar(r.Change[at + 5]));
    return (dv + dw.cross(point - body->Rigid->getCenterOfMassPosition())).dot(normal);
}

TResponse ComputeResponse(NewtonWorld& world, const TContact& c) {
    TResponse r;
    NewtonBody* bodies[2] = {c.A, c.B};
    btVector3 points[2] = {c.PointA, c.PointB};
    btVector3 directions[2] = {-c.Normal, c.Normal};
    RespondToImpulses(world, bodies, points, directions, 2, r.Change);
    r.Compliance = NormalSpeedChange(r.Change, c.B, c.PointB, c.Normal) -
                   NormalSpeedChange(r.Change, c.A, c.PointA, c.Normal);
    return r;
}

void ApplyImpulse(const TResponse& r, double impulse) {
    const TImpulseResponse& change = r.Change;
    for (size_t i = 0; i < change.Bodies.size(); ++i) {
        btRigidBody& rb = *change.Bodies[i]->Rigid;
        const double* d = &change.Change[6 * i];
        rb.setLinearVelocity(rb.getLinearVelocity() +
                             btVector3(btScalar(d[0]), btScalar(d[1]), btScalar(d[2])) *
                                 btScalar(impulse));
        rb.setAngularVelocity(rb.getAngularVelocity() +
                              btVector3(btScalar(d[3]), btScalar(d[4]), btScalar(d[5])) *
                                  btScalar(impulse));
        rb.activate(true);
    }
}

} // namespace

void ResolveElasticContacts(NewtonWorld& world) {
    std::vector<TContact> contacts = GatherContacts(world);
    std::vector<TResponse> responses(contacts.size());
    std::vector<bool> known(contacts.size(), false);
    const float h = world.SubstepSeconds;
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        bool resolved = false;
        for (size_t i = 0; i < contacts.size(); ++i) {
            float u = ApproachSpeed(contacts[i]);
            if (u <= MinApproachSpeed || contacts[i].Distance > u * h + TouchTolerance)
                continue;
            if (!known[i]) {
                responses[i] = ComputeResponse(world, contacts[i]);
                known[i] = true;
            }
            if (responses[i].Compliance <= 0)
                continue;
            ApplyImpulse(responses[i], (1.0 + world.Elasticity) * u / responses[i].Compliance);
            resolved = true;
        }
        if (!resolved)
            break;
    }
}
