// The joint solver: bodies joined by joints form a group whose joint equations
// are solved directly (Cholesky of J M^-1 J^T) in every substep, instead of
// iteratively. A heavy ball on light ropes from a static anchor is exactly the
// case iterative solvers handle badly (mass ratio 500): they let the ball sag
// and fight back, which drains or pumps energy. Solved directly, velocities
// stay consistent with the joints and positions are corrected separately, so
// the corrections add no energy.
//
// Closed loops (two ropes on one ball) make some equations redundant; a tiny
// regularisation keeps the system solvable without changing the answer.
#include "physics/NewtonInternal.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double Regularisation = 1e-6; // relative to the largest diagonal entry
// Largest share of a group's kinetic energy a projection may give back.
constexpr double MaxRestoredShare = 1e-3;

bool Dynamic(const NewtonBody* body) {
    return body && body->Mass > 0;
}

// Share of a joint's position error corrected per substep for its stiffness.
double BetaForStiffness(float stiffness) {
    return 0.2 + 0.8 * double(stiffness);
}

int Find(std::vector<int>& parent, int i) {
    while (parent[size_t(i)] != i)
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

int SlotOf(const TJointGroup& group, const NewtonBody* body) {
    if (!Dynamic(body))
        return -1;
    auto it = std::find(group.Bodies.begin(), group.Bodies.end(), body);
    return it == group.Bodies.end() ? -1 : int(it - group.Bodies.begin());
}

void SetSide(TJointRow& row, int side, int slot, const NewtonBody* body, const btVector3& lin,
             const btVector3& ang) {
    row.Body[side] = slot;
    if (slot < 0)
        return;
    const btRigidBody& rb = *body->Rigid;
    btVector3 mLin = lin * rb.getInvMass();
    btVector3 mAng = rb.getInvInertiaTensorWorld() * ang;
    for (int k = 0; k < 3; ++k) {
        row.J[side][k] = lin[k];
        row.J[side][3 + k] = ang[k];
        row.MJ[side][k] = mLin[k];
        row.MJ[side][3 + k] = mAng[k];
    }
}

void AddPointRows(TJointGroup& group, const NewtonJoint& joint) {
    const btTransform& tc = joint.Child->Rigid->getWorldTransform();
    btVector3 rc = tc.getBasis() * joint.PivotInChild;
    btVector3 pc = tc.getOrigin() + rc;
    btVector3 rp(0, 0, 0), pp = joint.PivotInParent;
    if (joint.Parent) {
        const btTransform& tp = joint.Parent->Rigid->getWorldTransform();
        rp = tp.getBasis() * joint.PivotInParent;
        pp = tp.getOrigin() + rp;
    }
    int a = SlotOf(group, joint.Child), b = SlotOf(group, joint.Parent);
    for (int k = 0; k < 3; ++k) {
        btVector3 e(0, 0, 0);
        e[k] = 1;
        TJointRow row;
        SetSide(row, 0, a, joint.Child, e, rc.cross(e));
        SetSide(row, 1, b, joint.Parent, -e, -rp.cross(e));
        row.Error = (pc - pp)[k];
        row.Beta = BetaForStiffness(joint.Stiffness);
        group.Rows.push_back(row);
    }
}

// Keeps the child's pin parallel to the parent's (or the world's) pin.
void AddAngularRows(TJointGroup& group, const NewtonJoint& joint) {
    btVector3 ac = joint.Child->Rigid->getWorldTransform().getBasis() * joint.PinInChild;
    btVector3 ap = joint.PinInParent;
    if (joint.Parent && joint.Kind == TJointKind::Hinge)
        ap = joint.Parent->Rigid->getWorldTransform().getBasis() * joint.PinInParent;
    btVector3 u(0, 0, 0), v(0, 0, 0);
    btPlaneSpace1(ac, u, v);
    btVector3 misalignment = ap.cross(ac);
    const NewtonBody* parent = joint.Kind == TJointKind::Hinge ? joint.Parent : nullptr;
    int a = SlotOf(group, joint.Child), b = SlotOf(group, parent);
    btVector3 zero(0, 0, 0);
    for (const btVector3& axis : {u, v}) {
        TJointRow row;
        SetSide(row, 0, a, joint.Child, zero, axis);
        SetSide(row, 1, b, parent, zero, -axis);
        row.Error = misalignment.dot(axis);
        row.Beta = BetaForStiffness(joint.Stiffness);
        group.Rows.push_back(row);
    }
}

double Product(const TJointRow& a, const TJointRow& b) {
    double sum = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            if (a.Body[i] >= 0 && a.Body[i] == b.Body[j])
                for (int k = 0; k < 6; ++k)
                    sum += a.J[i][k] * b.MJ[j][k];
    return sum;
}

void Factorise(TJointGroup& group) {
    const size_t n = group.Rows.size();
    std::vector<double>& a = group.Factor;
    a.assign(n * n, 0.0);
    double largest = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j <= i; ++j) {
            a[i * n + j] = Product(group.Rows[i], group.Rows[j]);
            if (i == j)
                largest = std::max(largest, a[i * n + i]);
        }
    for (size_t i = 0; i < n; ++i)
        a[i * n + i] += Regularisation * largest + 1e-30;
    for (size_t j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (size_t k = 0; k < j; ++k)
            d -= a[j * n + k] * a[j * n + k];
        d = std::sqrt(std::max(d, 1e-30));
        a[j * n + j] = d;
        for (size_t i = j + 1; i < n; ++i) {
            double s = a[i * n + j];
            for (size_t k = 0; k < j; ++k)
                s -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = s / d;
        }
    }
}

// Solves (J M^-1 J^T) x = b in place with the group's factor.
void Solve(const TJointGroup& group, std::vector<double>& b) {
    const size_t n = group.Rows.size();
    const std::vector<double>& a = group.Factor;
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

// J . u for a row, with u holding 6 values per body of the group.
double RowTimes(const TJointRow& row, const std::vector<double>& u) {
    double sum = 0;
    for (int side = 0; side < 2; ++side)
        if (row.Body[side] >= 0)
            for (int k = 0; k < 6; ++k)
                sum += row.J[side][k] * u[size_t(6 * row.Body[side] + k)];
    return sum;
}

// u += M^-1 J^T lambda.
void AddJointImpulses(const TJointGroup& group, const std::vector<double>& lambda,
                      std::vector<double>& u) {
    for (size_t i = 0; i < group.Rows.size(); ++i) {
        const TJointRow& row = group.Rows[i];
        for (int side = 0; side < 2; ++side)
            if (row.Body[side] >= 0)
                for (int k = 0; k < 6; ++k)
                    u[size_t(6 * row.Body[side] + k)] += lambda[i] * row.MJ[side][k];
    }
}

// Removes from u the part the joints do not allow, keeping momentum.
void Project(const TJointGroup& group, std::vector<double>& u) {
    std::vector<double> lambda(group.Rows.size());
    for (size_t i = 0; i < group.Rows.size(); ++i)
        lambda[i] = -RowTimes(group.Rows[i], u);
    Solve(group, lambda);
    AddJointImpulses(group, lambda, u);
}

std::vector<double> Velocities(const TJointGroup& group) {
    std::vector<double> u(6 * group.Bodies.size());
    for (size_t i = 0; i < group.Bodies.size(); ++i) {
        const btRigidBody& rb = *group.Bodies[i]->Rigid;
        for (int k = 0; k < 3; ++k) {
            u[6 * i + size_t(k)] = rb.getLinearVelocity()[k];
            u[6 * i + 3 + size_t(k)] = rb.getAngularVelocity()[k];
        }
    }
    return u;
}

btVector3 Part(const std::vector<double>& u, size_t body, int offset) {
    size_t at = 6 * body + size_t(offset);
    return btVector3(btScalar(u[at]), btScalar(u[at + 1]), btScalar(u[at + 2]));
}

double KineticEnergy(const TJointGroup& group, const std::vector<double>& u) {
    double energy = 0;
    for (size_t i = 0; i < group.Bodies.size(); ++i) {
        const NewtonBody& body = *group.Bodies[i];
        btVector3 v = Part(u, i, 0);
        btVector3 w = body.Rigid->getWorldTransform().getBasis().transpose() * Part(u, i, 3);
        energy += body.Mass * v.length2() + (body.Inertia * w).dot(w);
    }
    return 0.5 * energy;
}

// Velocities that suited the joints at the start of the previous substep lose
// a little to the projection once the bodies have moved along their curved
// paths (a pendulum would run down within a minute). That small loss is an
// artefact of the time step, so it is given back by scaling the projected
// velocities; larger losses are real (a push against a joint) and stay.
void KeepEnergy(const TJointGroup& group, double before, std::vector<double>& u) {
    double after = KineticEnergy(group, u);
    if (after <= 0 || after >= before || before - after > MaxRestoredShare * before)
        return;
    double scale = std::sqrt(before / after);
    for (double& x : u)
        x *= scale;
}

bool GroupAwake(const TJointGroup& group) {
    return std::any_of(group.Bodies.begin(), group.Bodies.end(),
                       [](const NewtonBody* b) { return b->Rigid->isActive(); });
}

} // namespace

void RegroupJoints(NewtonWorld& world) {
    std::vector<int> parent(world.Bodies.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto index = [&](const NewtonBody* b) {
        for (size_t i = 0; i < world.Bodies.size(); ++i)
            if (world.Bodies[i].get() == b)
                return int(i);
        return -1;
    };
    for (const auto& joint : world.Joints)
        if (Dynamic(joint->Child) && Dynamic(joint->Parent))
            parent[size_t(Find(parent, index(joint->Child)))] = Find(parent, index(joint->Parent));
    world.Groups.clear();
    std::vector<int> groupOfRoot(world.Bodies.size(), -1);
    for (auto& body : world.Bodies)
        body->Group = -1;
    for (const auto& joint : world.Joints) {
        if (!Dynamic(joint->Child))
            continue;
        int root = Find(parent, index(joint->Child));
        if (groupOfRoot[size_t(root)] < 0) {
            groupOfRoot[size_t(root)] = int(world.Groups.size());
            world.Groups.emplace_back();
        }
        TJointGroup& group = world.Groups[size_t(groupOfRoot[size_t(root)])];
        group.Joints.push_back(joint.get());
        for (NewtonBody* b : {joint->Child, joint->Parent})
            if (Dynamic(b) && b->Group < 0) {
                b->Group = groupOfRoot[size_t(root)];
                group.Bodies.push_back(b);
            }
    }
    world.GroupsChanged = false;
}

void PrepareJointGroup(NewtonWorld&, TJointGroup& group) {
    if (group.Prepared)
        return;
    group.Rows.clear();
    for (const NewtonJoint* joint : group.Joints) {
        if (joint->Kind != TJointKind::UpVector)
            AddPointRows(group, *joint);
        if (joint->Kind != TJointKind::Ball)
            AddAngularRows(group, *joint);
    }
    Factorise(group);
    group.Prepared = true;
}

void ProjectJointVelocities(NewtonWorld& world, bool newSubstep) {
    for (TJointGroup& group : world.Groups) {
        if (newSubstep)
            group.Prepared = false;
        if (!GroupAwake(group))
            continue;
        PrepareJointGroup(world, group);
        std::vector<double> u = Velocities(group);
        double before = newSubstep ? KineticEnergy(group, u) : 0;
        Project(group, u);
        if (newSubstep)
            KeepEnergy(group, before, u);
        for (size_t i = 0; i < group.Bodies.size(); ++i) {
            btRigidBody& rb = *group.Bodies[i]->Rigid;
            rb.setLinearVelocity(Part(u, i, 0));
            rb.setAngularVelocity(Part(u, i, 3));
        }
    }
}

void CorrectJointPositions(NewtonWorld& world) {
    for (TJointGroup& group : world.Groups) {
        if (!group.Prepared)
            continue;
        std::vector<double> mu(group.Rows.size());
        for (size_t i = 0; i < group.Rows.size(); ++i)
            mu[i] = -group.Rows[i].Beta * group.Rows[i].Error;
        Solve(group, mu);
        std::vector<double> shift(6 * group.Bodies.size(), 0.0);
        AddJointImpulses(group, mu, shift);
        for (size_t i = 0; i < group.Bodies.size(); ++i) {
            btRigidBody& rb = *group.Bodies[i]->Rigid;
            btTransform moved;
            btTransformUtil::integrateTransform(rb.getWorldTransform(), Part(shift, i, 0),
                                                Part(shift, i, 3), 1, moved);
            rb.setCenterOfMassTransform(moved);
        }
    }
}

void RespondToImpulses(NewtonWorld& world, NewtonBody* const* bodies, const btVector3* points,
                       const btVector3* directions, int count, TImpulseResponse& out) {
    out.Bodies.clear();
    std::vector<int> groups;
    for (int i = 0; i < count; ++i) {
        NewtonBody* b = bodies[i];
        if (!Dynamic(b))
            continue;
        if (b->Group < 0) {
            if (std::find(out.Bodies.begin(), out.Bodies.end(), b) == out.Bodies.end())
                out.Bodies.push_back(b);
        } else if (std::find(groups.begin(), groups.end(), b->Group) == groups.end()) {
            groups.push_back(b->Group);
        }
    }
    size_t single = out.Bodies.size();
    for (int g : groups)
        for (NewtonBody* b : world.Groups[size_t(g)].Bodies)
            out.Bodies.push_back(b);
    out.Change.assign(6 * out.Bodies.size(), 0.0);
    for (int i = 0; i < count; ++i) {
        NewtonBody* b = bodies[i];
        auto it = std::find(out.Bodies.begin(), out.Bodies.end(), b);
        if (!Dynamic(b) || it == out.Bodies.end())
            continue;
        size_t slot = size_t(it - out.Bodies.begin());
        const btRigidBody& rb = *b->Rigid;
        btVector3 arm = points[i] - rb.getCenterOfMassPosition();
        btVector3 dv = directions[i] * rb.getInvMass();
        btVector3 dw = rb.getInvInertiaTensorWorld() * arm.cross(directions[i]);
        for (int k = 0; k < 3; ++k) {
            out.Change[6 * slot + size_t(k)] += dv[k];
            out.Change[6 * slot + 3 + size_t(k)] += dw[k];
        }
    }
    // Each group passes its share on through its joints.
    size_t offset = single;
    for (int g : groups) {
        TJointGroup& group = world.Groups[size_t(g)];
        PrepareJointGroup(world, group);
        std::vector<double> u(out.Change.begin() + long(6 * offset),
                              out.Change.begin() + long(6 * (offset + group.Bodies.size())));
        Project(group, u);
        std::copy(u.begin(), u.end(), out.Change.begin() + long(6 * offset));
        offset += group.Bodies.size();
    }
}
