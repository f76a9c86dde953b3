// The elastic contact pass: before Bullet's solver runs in a substep, every
// pair of touching bodies that approach each other gets an impulse that makes
// them separate with the world's elasticity, one pair at a time, repeated until
// no pair approaches. Resolving pairs one after another (instead of all at once,
// as Bullet's solver does) is what lets an impact run through a row of touching
// balls instead of moving them all together. Afterwards Bullet's contacts only
// keep the bodies from overlapping.
//
// Each impulse is computed for the bodies as joined by their joints: a unit
// push on one body moves everything jointed to it (a ball and its ropes), found
// by solving the joints' velocity equations. The impulse then changes all their
// velocities consistently, so no energy is lost when the joints are solved.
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

// ---- velocity response of jointed bodies ----------------------------------------

// One velocity equation of a joint: J_A . (v_A, w_A) + J_B . (v_B, w_B) = 0.
struct TRow {
    int A = -1, B = -1; // indices into the group, -1 for a static side
    btVector3 LinA{0, 0, 0}, AngA{0, 0, 0}, LinB{0, 0, 0}, AngB{0, 0, 0};
};

struct TGroup {
    std::vector<NewtonBody*> Bodies; // the pushed bodies and everything jointed to them
    std::vector<TRow> Rows;

    int IndexOf(const NewtonBody* body) const {
        auto it = std::find(Bodies.begin(), Bodies.end(), body);
        return it == Bodies.end() ? -1 : int(it - Bodies.begin());
    }
};

void Collect(const NewtonWorld& world, NewtonBody* start, TGroup& group) {
    if (!Dynamic(start) || group.IndexOf(start) >= 0)
        return;
    group.Bodies.push_back(start);
    for (size_t i = group.Bodies.size() - 1; i < group.Bodies.size(); ++i)
        for (const auto& joint : world.Joints) {
            NewtonBody* other = nullptr;
            if (joint->Child == group.Bodies[i])
                other = joint->Parent;
            else if (joint->Parent == group.Bodies[i])
                other = joint->Child;
            if (Dynamic(other) && group.IndexOf(other) < 0)
                group.Bodies.push_back(other);
        }
}

void AddPointRows(TGroup& group, const NewtonJoint& joint) {
    int a = group.IndexOf(joint.Child), b = group.IndexOf(joint.Parent);
    const btTransform& tc = joint.Child->Rigid->getWorldTransform();
    btVector3 rc = tc.getBasis() * joint.PivotInChild;
    btVector3 rp(0, 0, 0);
    if (joint.Parent)
        rp = joint.Parent->Rigid->getWorldTransform().getBasis() * joint.PivotInParent;
    for (int k = 0; k < 3; ++k) {
        btVector3 e(0, 0, 0);
        e[k] = 1;
        group.Rows.push_back({a, b, e, rc.cross(e), -e, -rp.cross(e)});
    }
}

void AddAngularRows(TGroup& group, const NewtonJoint& joint) {
    int a = group.IndexOf(joint.Child), b = group.IndexOf(joint.Parent);
    btVector3 pin = joint.Child->Rigid->getWorldTransform().getBasis() * joint.PinInChild;
    btVector3 u(0, 0, 0), v(0, 0, 0);
    btPlaneSpace1(pin, u, v);
    btVector3 zero(0, 0, 0);
    group.Rows.push_back({a, b, zero, u, zero, -u});
    group.Rows.push_back({a, b, zero, v, zero, -v});
}

void BuildRows(const NewtonWorld& world, TGroup& group) {
    for (const auto& joint : world.Joints) {
        if (group.IndexOf(joint->Child) < 0 && group.IndexOf(joint->Parent) < 0)
            continue;
        if (joint->Kind != TJointKind::UpVector)
            AddPointRows(group, *joint);
        if (joint->Kind != TJointKind::Ball)
            AddAngularRows(group, *joint);
    }
}

// Dense velocity vector of a group: (v, w) of each body, 6 entries per body.
using TVelocities = std::vector<double>;

void AddInverseMassTimes(const TGroup& group, int body, const btVector3& lin, const btVector3& ang,
                         double scale, TVelocities& out) {
    if (body < 0)
        return;
    const btRigidBody& rb = *group.Bodies[size_t(body)]->Rigid;
    btVector3 dv = lin * rb.getInvMass();
    btVector3 dw = rb.getInvInertiaTensorWorld() * ang;
    for (int k = 0; k < 3; ++k) {
        out[size_t(6 * body + k)] += scale * dv[k];
        out[size_t(6 * body + 3 + k)] += scale * dw[k];
    }
}

double RowTimes(const TRow& row, const TVelocities& u) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        if (row.A >= 0)
            sum +=
                row.LinA[k] * u[size_t(6 * row.A + k)] + row.AngA[k] * u[size_t(6 * row.A + 3 + k)];
        if (row.B >= 0)
            sum +=
                row.LinB[k] * u[size_t(6 * row.B + k)] + row.AngB[k] * u[size_t(6 * row.B + 3 + k)];
    }
    return sum;
}

// Solves the symmetric positive definite system a x = b in place (Cholesky).
void SolveSpd(std::vector<double>& a, std::vector<double>& b, size_t n) {
    for (size_t j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (size_t k = 0; k < j; ++k)
            d -= a[j * n + k] * a[j * n + k];
        d = std::sqrt(std::max(d, 1e-300));
        a[j * n + j] = d;
        for (size_t i = j + 1; i < n; ++i) {
            double s = a[i * n + j];
            for (size_t k = 0; k < j; ++k)
                s -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = s / d;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < i; ++k)
            b[i] -= a[i * n + k] * b[k];
        b[i] /= a[i * n + i];
    }
    for (size_t i = n; i-- > 0;) {
        for (size_t k = i + 1; k < n; ++k)
            b[i] -= a[k * n + i] * b[k];
        b[i] /= a[i * n + i];
    }
}

// Projects a velocity change onto what the joints allow, keeping momentum:
// u += M^-1 J^T lambda with J u = 0.
void ProjectOntoJoints(const TGroup& group, TVelocities& u) {
    const size_t m = group.Rows.size();
    if (m == 0)
        return;
    std::vector<TVelocities> columns(m, TVelocities(u.size(), 0.0)); // M^-1 J^T, per row
    for (size_t i = 0; i < m; ++i) {
        const TRow& r = group.Rows[i];
        AddInverseMassTimes(group, r.A, r.LinA, r.AngA, 1, columns[i]);
        AddInverseMassTimes(group, r.B, r.LinB, r.AngB, 1, columns[i]);
    }
    std::vector<double> a(m * m), b(m);
    double largest = 0;
    for (size_t i = 0; i < m; ++i) {
        b[i] = -RowTimes(group.Rows[i], u);
        for (size_t j = 0; j < m; ++j)
            a[i * m + j] = RowTimes(group.Rows[i], columns[j]);
        largest = std::max(largest, a[i * m + i]);
    }
    // Closed loops (two ropes on one ball) make rows redundant: a tiny
    // regularisation keeps the system solvable without changing the answer.
    for (size_t i = 0; i < m; ++i)
        a[i * m + i] += 1e-9 * largest;
    SolveSpd(a, b, m);
    for (size_t i = 0; i < m; ++i)
        for (size_t k = 0; k < u.size(); ++k)
            u[k] += b[i] * columns[i][k];
}

// Velocity changes of the contact's bodies and everything jointed to them for
// a unit impulse along the normal: +1 on B, -1 on A.
struct TResponse {
    TGroup Group;
    TVelocities Change;
    double Compliance = 0; // change of the separating speed per unit impulse
};

btVector3 Linear(const TVelocities& u, int body) {
    return btVector3(btScalar(u[size_t(6 * body)]), btScalar(u[size_t(6 * body + 1)]),
                     btScalar(u[size_t(6 * body + 2)]));
}

btVector3 Angular(const TVelocities& u, int body) {
    return btVector3(btScalar(u[size_t(6 * body + 3)]), btScalar(u[size_t(6 * body + 4)]),
                     btScalar(u[size_t(6 * body + 5)]));
}

double NormalSpeedChange(const TResponse& r, const NewtonBody* body, const btVector3& point,
                         const btVector3& normal) {
    int i = r.Group.IndexOf(body);
    if (i < 0)
        return 0;
    btVector3 arm = point - body->Rigid->getCenterOfMassPosition();
    return (Linear(r.Change, i) + Angular(r.Change, i).cross(arm)).dot(normal);
}

TResponse ComputeResponse(const NewtonWorld& world, const TContact& c) {
    TResponse r;
    Collect(world, c.A, r.Group);
    Collect(world, c.B, r.Group);
    BuildRows(world, r.Group);
    r.Change.assign(6 * r.Group.Bodies.size(), 0.0);
    auto push = [&](NewtonBody* body, const btVector3& point, const btVector3& direction) {
        int i = r.Group.IndexOf(body);
        btVector3 arm = point - body->Rigid->getCenterOfMassPosition();
        AddInverseMassTimes(r.Group, i, direction, arm.cross(direction), 1, r.Change);
    };
    push(c.A, c.PointA, -c.Normal);
    push(c.B, c.PointB, c.Normal);
    ProjectOntoJoints(r.Group, r.Change);
    r.Compliance = NormalSpeedChange(r, c.B, c.PointB, c.Normal) -
                   NormalSpeedChange(r, c.A, c.PointA, c.Normal);
    return r;
}

void ApplyImpulse(const TResponse& r, double impulse) {
    for (size_t i = 0; i < r.Group.Bodies.size(); ++i) {
        btRigidBody& rb = *r.Group.Bodies[i]->Rigid;
        rb.setLinearVelocity(rb.getLinearVelocity() + Linear(r.Change, int(i)) * btScalar(impulse));
        rb.setAngularVelocity(rb.getAngularVelocity() +
                              Angular(r.Change, int(i)) * btScalar(impulse));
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
