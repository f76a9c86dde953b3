// The physics engine interface of physics/Newton.h: world, shapes, bodies,
// joints, stepping with substeps and callbacks, and ray casts. Bullet detects
// collisions, keeps bodies from overlapping, integrates, puts bodies to sleep
// and casts rays; joints are solved by JointSolver.cpp and impacts by
// ElasticContacts.cpp, both inside each Bullet step. Nothing outside physics/
// may see a Bullet type.
#include "physics/NewtonInternal.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Bodies at rest below these speeds for two seconds fall asleep.
constexpr float SleepLinearSpeed = 0.05f;
constexpr float SleepAngularSpeed = 0.05f;
// Bullet reads a damping value as the share of speed lost per second, so 0.1 leaves about 90 %
// after one second whatever the substep length.
constexpr float DefaultLinearDamping = 0.1f;
constexpr float DefaultAngularDamping = 0.1f;
constexpr float Friction = 0.5f;

[[noreturn]] void Fail(const char* call, const std::string& what) {
    throw std::invalid_argument(std::string(call) + ": " + what);
}

// Hands the pointer back so the check can sit inside the expression that uses it, as W and B do.
template <typename T> T* Need(T* handle, const char* call, const char* name) {
    if (!handle)
        Fail(call, std::string(name) + " is null");
    return handle;
}

// The interface passes const handles, yet the worlds behind them are created non-const in
// NewtonCreate, so casting the const away to change them is legal. B does the same for bodies.
NewtonWorld& W(const NewtonWorld* world, const char* call) {
    return *const_cast<NewtonWorld*>(Need(world, call, "world"));
}

NewtonBody& B(const NewtonBody* body, const char* call) {
    return *const_cast<NewtonBody*>(Need(body, call, "body"));
}

bool Finite(float v) {
    return std::isfinite(v);
}

void NeedFinite(const float* values, int count, const char* call, const char* name) {
    for (int i = 0; i < count; ++i)
        if (!Finite(values[i]))
            Fail(call, std::string(name) + " holds NaN or infinity");
}

void NeedFinite(const TVector3f& v, const char* call, const char* name) {
    // Reads the vector as an array of three floats starting at x, so TVector3f must keep x, y and
    // z next to each other in that order.
    NeedFinite(&v.x, 3, call, name);
}

// Tells Bullet that two bodies are joined: they stop colliding with each other
// and share a simulation island (so they fall asleep and wake together). The
// joint itself is solved by JointSolver.cpp; this adds no rows to Bullet's solver.
class TJointLink : public btTypedConstraint {
  public:
    TJointLink(btRigidBody& a, btRigidBody& b) : btTypedConstraint(D6_CONSTRAINT_TYPE, a, b) {}
    void getInfo1(btConstraintInfo1* info) override {
        // Bullet asks for the row count before it lets a constraint fill its rows. With zero rows
        // there is nothing for getInfo2 to write.
        info->m_numConstraintRows = 0;
        info->nub = 0;
    }
    void getInfo2(btConstraintInfo2*) override {}
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }
};

// Registers a shape with the world; the caller's reference lasts until
// NewtonReleaseCollision.
NewtonCollision* Register(NewtonWorld& world, std::shared_ptr<NewtonCollision> collision) {
    // The list holds one shared reference and each body made from the shape holds another, so the
    // raw pointer returned here stays valid as long as either exists.
    world.Collisions.push_back(collision);
    return collision.get();
}

// Wraps a shape in a compound when an offset matrix moves it off the body origin.
void ApplyOffset(NewtonCollision& c, const TMatrix4f* offset, const char* call) {
    if (!offset)
        return;
    NeedFinite(offset->m, 16, call, "offset matrix");
    btTransform t = ToBtTransform(*offset);
    // The comparison is exact: a matrix that differs from the identity only by rounding still gets
    // a compound, which costs a little time but gives the same geometry.
    if (t == btTransform::getIdentity())
        return;
    // The first argument turns off the compound's tree of child boxes, which would gain nothing
    // for a single child.
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    compound->addChildShape(t, c.Shape.get());
    // A compound keeps only a bare pointer to its child, so Parts must own the child for as long
    // as the compound lives. Moving the unique_ptr leaves the child's address unchanged.
    c.Parts.push_back(std::move(c.Shape));
    c.Shape = std::move(compound);
    // Keeps the recorded centre in step with the moved geometry: a sphere about the origin with an
    // offset of (0, 2, 0) now has its centre at (0, 2, 0). A rotation or translation leaves the
    // radius as it is.
    c.SphereCenter = t * c.SphereCenter;
}

std::shared_ptr<NewtonCollision> SphereCollision(float radius, const btVector3& center) {
    auto c = std::make_shared<NewtonCollision>();
    c->IsSphere = true;
    c->SphereRadius = radius;
    c->SphereCenter = center;
    // A centre within rounding of the origin counts as zero and gets the plain sphere shape. Any
    // other centre needs a compound, because a Bullet sphere is always centred on its own origin.
    if (center.fuzzyZero()) {
        c->Shape = std::make_unique<btSphereShape>(radius);
    } else {
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        btTransform t(btMatrix3x3::getIdentity(), center);
        c->Parts.push_back(std::make_unique<btSphereShape>(radius));
        compound->addChildShape(t, c->Parts.back().get());
        c->Shape = std::move(compound);
    }
    return c;
}

// Centre and radius when every point lies on one sphere (within 0.1 % of its
// radius) and the points cover it (the box spans at least 0.8 of the diameter
// on every axis: the two end rings of a rope also lie on one sphere). The
// centre is taken from the bounding box.
bool FitSphere(const std::vector<btVector3>& points, btVector3& center, float& radius) {
    // Needs at least one point. NewtonCreateConvexHull has already insisted on four and on a
    // volume.
    btVector3 lo = points[0], hi = points[0];
    for (const btVector3& p : points) {
        lo.setMin(p);
        hi.setMax(p);
    }
    btVector3 extent = hi - lo;
    // A rope whose box measures 0.1 x 0.1 x 2 stops here, since 0.1 is less than 0.8 * 2 = 1.6.
    // The outputs are then untouched, so callers may read them only after a true result.
    if (extent[extent.minAxis()] < 0.8f * extent[extent.maxAxis()])
        return false;
    center = (lo + hi) * 0.5f;
    float rMin = 1e30f, rMax = 0;
    for (const btVector3& p : points) {
        float r = (p - center).length();
        rMin = std::min(rMin, r);
        rMax = std::max(rMax, r);
    }
    // The mean of the nearest and farthest distance. With distances from 0.9996 to 1.0004 the
    // radius is 1 and the spread 0.0008 lies under the limit of 0.001, so the points count as a
    // sphere.
    radius = 0.5f * (rMin + rMax);
    return radius > 0 && rMax - rMin <= 1e-3f * radius;
}

// True when the points span a volume (not all on one plane or line).
bool HasVolume(const std::vector<btVector3>& points) {
    btVector3 lo = points[0], hi = points[0];
    for (const btVector3& p : points) {
        lo.setMin(p);
        hi.setMax(p);
    }
    // The diagonal of the bounding box sets the tolerances below, so the answer does not depend on
    // the units or size of the model. It is zero only when all points coincide.
    float scale = (hi - lo).length();
    if (scale <= 0)
        return false;
    const btVector3& a = points[0];
    for (size_t i = 1; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j) {
            // The cross product is normal to the plane through the first point and two others. Its
            // length is an area, hence the limit with scale squared. Duplicate points or three
            // points on a line give nearly zero and define no plane, so the next pair is tried.
            btVector3 n = (points[i] - a).cross(points[j] - a);
            if (n.length() <= 1e-6f * scale * scale)
                continue;
            n.normalize();
            // One point clearly off the plane is enough to prove a volume, so solid shapes usually
            // leave early. Only flat clouds run through all pairs, with a cost that grows with the
            // cube of the point count.
            for (const btVector3& p : points)
                if (std::fabs(n.dot(p - a)) > 1e-5f * scale)
                    return true;
        }
    return false;
}

// Bullet sorts a body into its static or moving set when the body is added, so a change of mass
// takes effect properly only by removing the body, changing it and adding it again. GroupsChanged
// makes the next substep regroup the joints, which depend on which bodies can move.
void ReAddBody(NewtonBody& body) {
    body.World->GroupsChanged = true;
    TPendixDynamicsWorld& dynamics = *body.World->Dynamics;
    btRigidBody& rb = *body.Rigid;
    dynamics.removeRigidBody(&rb);
    if (body.Mass > 0) {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        rb.setMassProps(body.Mass, body.Inertia);
    } else {
        // Mass zero means static. The velocities are cleared too, or NewtonBodyGetVelocity and
        // NewtonBodyGetOmega would go on reporting the motion from before.
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    // Recomputes the inverse inertia in world axes from the new local values. ApplyForces reads
    // that world tensor for torques.
    rb.updateInertiaTensor();
    dynamics.addRigidBody(&rb);
    if (body.Mass > 0) {
        // Adding a static body puts it in Bullet's sleeping state, and a body given mass later
        // would keep that state. Forcing it starts the body awake, and a body with AutoFreeze off
        // is barred from sleeping at all.
        rb.forceActivationState(body.AutoFreeze ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        rb.setDeactivationTime(0);
    }
}

// Calls the force callbacks of the awake bodies; the forces are turned into
// velocity in SubstepBeforeSolver.
void GatherForces(NewtonWorld& world) {
    // The destructor clears the flag even when a callback throws. Otherwise the world would go on
    // accepting forces outside the callbacks.
    struct Guard {
        NewtonWorld& World;
        explicit Guard(NewtonWorld& w) : World(w) { World.InForceCallback = true; }
        ~Guard() { World.InForceCallback = false; }
    } guard(world);
    for (auto& body : world.Bodies) {
        // Forces last for one substep only: they are cleared here for every body, asleep or static
        // ones included, so a callback must supply the whole force again each time.
        body->Force.setZero();
        body->Torque.setZero();
        if (body->Mass > 0 && body->Rigid->isActive() && body->ForceCallback)
            body->ForceCallback(body.get());
    }
}

// Adds force / mass * h to the velocity. A force of 20 on a mass of 2 over a substep of 0.01 s
// adds 20 * 0.5 * 0.01 = 0.1. SubstepBeforeSolver runs this between its two joint passes.
void ApplyForces(NewtonWorld& world) {
    const btScalar h = world.SubstepSeconds;
    for (auto& body : world.Bodies) {
        btRigidBody& rb = *body->Rigid;
        rb.clearForces(); // Bullet's solver must not add them a second time
        if (body->Mass <= 0 || !rb.isActive())
            continue;
        rb.setLinearVelocity(rb.getLinearVelocity() + body->Force * (rb.getInvMass() * h));
        // Torque is in world axes, so it needs the world form of the inverse inertia, which
        // follows the body's present orientation.
        rb.setAngularVelocity(rb.getAngularVelocity() +
                              rb.getInvInertiaTensorWorld() * body->Torque * h);
    }
}

// Runs once per NewtonUpdate, after the last substep, so callbacks see final poses and not the
// ones in between. The comparison is exact: a body at rest whose pose has not changed at all is
// not reported, and neither is a body without mass.
void ReportMovedBodies(NewtonWorld& world) {
    for (auto& body : world.Bodies) {
        const btTransform& now = body->Rigid->getWorldTransform();
        if (!body->TransformCallback || body->Mass <= 0 || now == body->LastReported)
            continue;
        // Stored before the call, so a callback that moves its own body leaves a difference behind
        // and the body is reported again at the next update.
        body->LastReported = now;
        body->TransformCallback(body.get(), FromBtTransform(now));
    }
}

NewtonJoint* AddJoint(NewtonWorld& world, std::unique_ptr<NewtonJoint> joint) {
    if (joint->Parent) {
        // A joint to the world has no second body, so it needs no link: there is no collision to
        // switch off and no island to share.
        joint->Link = std::make_unique<TJointLink>(*joint->Child->Rigid, *joint->Parent->Rigid);
        // The second argument turns off collisions between the two linked bodies.
        world.Dynamics->addConstraint(joint->Link.get(), true);
    }
    // A sleeping body would ignore its new joint until something else woke it. The parent is woken
    // only if it has mass, as a static one has nothing to simulate.
    joint->Child->Rigid->activate(true);
    if (joint->Parent && joint->Parent->Mass > 0)
        joint->Parent->Rigid->activate(true);
    world.GroupsChanged = true;
    world.Joints.push_back(std::move(joint));
    // The address belongs to the joint itself, not to its slot in the list, so it stays valid when
    // the list grows.
    return world.Joints.back().get();
}

// Checks the bodies of a two-body joint and fills in the pivot in both frames.
std::unique_ptr<NewtonJoint> NewJoint(NewtonWorld& world, TJointKind kind, const TVector3f& pivot,
                                      const NewtonBody* child, const NewtonBody* parent,
                                      const char* call) {
    NeedFinite(pivot, call, "pivot");
    NewtonBody& c = B(child, call);
    if (child == parent)
        Fail(call, "child and parent are the same body");
    // Both bodies must live in this world, because the link and the joint groups are built within
    // a single dynamics world.
    if (c.World != &world || (parent && parent->World != &world))
        Fail(call, "body belongs to another world");
    auto joint = std::make_unique<NewtonJoint>();
    joint->Kind = kind;
    joint->Child = &c;
    joint->Parent = const_cast<NewtonBody*>(parent);
    btVector3 p = ToBt(pivot);
    // The pivot is given in world coordinates and stored in each body's own frame at the present
    // poses. For an unturned child at (0, 5, 0) a pivot at (0, 7, 0) becomes (0, 2, 0). The bodies
    // must therefore be in place before they are joined.
    joint->PivotInChild = c.Rigid->getWorldTransform().inverse() * p;
    // Without a parent the world itself is the second frame, so the pivot stays in world
    // coordinates.
    joint->PivotInParent = parent ? parent->Rigid->getWorldTransform().inverse() * p : p;
    return joint;
}

} // namespace

btTransform ToBtTransform(const TMatrix4f& m) {
    btTransform t;
    // OpenGL layout: columns one after another, with the position in elements 12 to 14. The bottom
    // row is not read, and FromBtTransform writes it back as 0, 0, 0, 1.
    t.setFromOpenGLMatrix(m.m);
    return t;
}

TMatrix4f FromBtTransform(const btTransform& t) {
    TMatrix4f m;
    t.getOpenGLMatrix(m.m);
    return m;
}

// ---- world -------------------------------------------------------------------

NewtonWorld* NewtonCreate(NewtonAllocMemory allocator, NewtonFreeMemory deallocator) {
    // The two negations turn the pointers into truth values, so this is true exactly when one
    // allocator is given and the other is not.
    if (!allocator != !deallocator)
        Fail("NewtonCreate", "give both allocators or neither");
    // A custom allocator must return memory aligned for NewtonWorld, since the world is
    // constructed directly in it.
    void* memory =
        allocator ? allocator(int(sizeof(NewtonWorld))) : ::operator new(sizeof(NewtonWorld));
    if (!memory)
        throw std::bad_alloc();
    NewtonWorld* world = new (memory) NewtonWorld();
    // Kept so that NewtonDestroy can return the memory the way it was obtained.
    world->Deallocator = deallocator;
    // The dynamics world keeps pointers to the four parts made before it, so they must exist first
    // and outlive it.
    world->Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    world->Dispatcher = std::make_unique<btCollisionDispatcher>(world->Configuration.get());
    world->Broadphase = std::make_unique<btDbvtBroadphase>();
    world->Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world->Dynamics = std::make_unique<TPendixDynamicsWorld>(
        *world, world->Dispatcher.get(), world->Broadphase.get(), world->Solver.get(),
        world->Configuration.get());
    world->Dynamics->setGravity(btVector3(0, 0, 0)); // gravity comes from the force callbacks
    btContactSolverInfo& info = world->Dynamics->getSolverInfo();
    info.m_splitImpulse = 1; // penetration is pushed out without adding velocity
    // Bullet applies split impulses only to overlaps deeper than this threshold. At zero even the
    // shallowest overlap is covered.
    info.m_splitImpulsePenetrationThreshold = 0;
    return world;
}

// Takes things apart in the reverse order of dependence: links leave the dynamics world before the
// bodies they refer to, bodies before the world itself. The handle and all bodies and joints of
// the world are invalid afterwards.
void NewtonDestroy(const NewtonWorld* world) {
    NewtonWorld& w = W(world, "NewtonDestroy");
    for (auto& joint : w.Joints)
        if (joint->Link)
            w.Dynamics->removeConstraint(joint->Link.get());
    for (auto& body : w.Bodies)
        w.Dynamics->removeRigidBody(body->Rigid.get());
    w.Joints.clear();
    w.Bodies.clear();
    // Must go before the world's destructor runs, so that it never outlives the solver, broadphase
    // and dispatcher it points to.
    w.Dynamics.reset();
    // Copied out first, because the field no longer exists once the destructor has run.
    NewtonFreeMemory deallocator = w.Deallocator;
    w.~NewtonWorld();
    if (deallocator)
        deallocator(&w, int(sizeof(NewtonWorld)));
    else
        ::operator delete(&w);
}

void NewtonSetMinimumFrameRate(const NewtonWorld* world, float frameRate) {
    NewtonWorld& w = W(world, "NewtonSetMinimumFrameRate");
    if (!Finite(frameRate) || frameRate <= 0)
        Fail("NewtonSetMinimumFrameRate", "frame rate must be positive");
    w.MinimumFrameRate = frameRate;
}

void NewtonUpdate(const NewtonWorld* world, float timestep) {
    NewtonWorld& w = W(world, "NewtonUpdate");
    if (!Finite(timestep) || timestep <= 0)
        Fail("NewtonUpdate", "time step must be positive");
    // Caps the work of one call at about 100000 substeps and keeps the conversion to int below
    // well within range.
    if (timestep * w.MinimumFrameRate > 1e5f)
        Fail("NewtonUpdate", "time step too long for the minimum frame rate");
    // Enough equal substeps that none is longer than one frame at the minimum rate: 0.01 s at a
    // rate of 250 gives 2.5, so 3 substeps of 0.00333 s. The small subtraction absorbs rounding,
    // so a product of 5.000001 gives 5 substeps and not 6.
    int substeps = std::max(1, int(std::ceil(timestep * w.MinimumFrameRate - 1e-4f)));
    w.SubstepSeconds = timestep / float(substeps);
    for (int i = 0; i < substeps; ++i) {
        // Callbacks run anew before each substep, so forces that depend on position or velocity
        // follow the motion within one update.
        GatherForces(w);
        w.Dynamics->SingleStep(w.SubstepSeconds);
    }
    w.Dynamics->updateAabbs(); // ray casts see the final poses
    ReportMovedBodies(w);
}

// ---- materials -----------------------------------------------------------------

int NewtonMaterialGetDefaultGroupID(const NewtonWorld* world) {
    // Called only for its null check. The world has a single material group, numbered 0, and the
    // elasticity setter accepts no other.
    W(world, "NewtonMaterialGetDefaultGroupID");
    return 0;
}

void NewtonMaterialSetDefaultElasticity(const NewtonWorld* world, int id0, int id1,
                                        float elasticCoef) {
    NewtonWorld& w = W(world, "NewtonMaterialSetDefaultElasticity");
    if (id0 != 0 || id1 != 0)
        Fail("NewtonMaterialSetDefaultElasticity", "unknown material group");
    if (!Finite(elasticCoef) || elasticCoef < 0 || elasticCoef > 1)
        Fail("NewtonMaterialSetDefaultElasticity", "elasticity must lie in 0..1");
    // One value serves the whole world, so a later call replaces it for every pair of bodies: 0
    // means no bounce, 1 a full one.
    w.Elasticity = elasticCoef;
}

// ---- shapes ------------------------------------------------------------------

NewtonCollision* NewtonCreateSphere(const NewtonWorld* world, float radiusX, float radiusY,
                                    float radiusZ, const TMatrix4f* offsetMatrix) {
    const char* call = "NewtonCreateSphere";
    NewtonWorld& w = W(world, call);
    float radii[3] = {radiusX, radiusY, radiusZ};
    NeedFinite(radii, 3, call, "radii");
    if (radiusX <= 0 || radiusY <= 0 || radiusZ <= 0)
        Fail(call, "radii must be positive");
    std::shared_ptr<NewtonCollision> c;
    // Exact equality decides: only three identical radii take the true sphere path, and even a
    // slight difference gives an ellipsoid.
    if (radiusX == radiusY && radiusY == radiusZ) {
        c = SphereCollision(radiusX, btVector3(0, 0, 0));
    } else {
        // The ellipsoid is a unit sphere at the origin stretched by the three radii through the
        // shape's local scaling.
        btVector3 origin(0, 0, 0);
        btScalar one = 1;
        c = std::make_shared<NewtonCollision>();
        c->Shape = std::make_unique<btMultiSphereShape>(&origin, &one, 1);
        c->Shape->setLocalScaling(btVector3(radiusX, radiusY, radiusZ));
    }
    ApplyOffset(*c, offsetMatrix, call);
    return Register(w, c);
}

NewtonCollision* NewtonCreateConvexHull(const NewtonWorld* world, int count,
                                        const float* vertexCloud, int strideInBytes,
                                        const TMatrix4f* offsetMatrix) {
    const char* call = "NewtonCreateConvexHull";
    NewtonWorld& w = W(world, call);
    if (count < 4)
        Fail(call, "needs at least 4 points, got " + std::to_string(count));
    Need(vertexCloud, call, "point array");
    // The stride is counted in whole floats below, so it has to divide evenly. 12 bytes means
    // tightly packed points, and 16 skips one float after each point.
    if (strideInBytes < int(3 * sizeof(float)) || strideInBytes % int(sizeof(float)) != 0)
        Fail(call, "stride must be a multiple of 4 and at least 12 bytes");
    std::vector<btVector3> points;
    points.reserve(size_t(count));
    const int floatsPerPoint = strideInBytes / int(sizeof(float));
    for (int i = 0; i < count; ++i) {
        const float* p = vertexCloud + size_t(i) * size_t(floatsPerPoint);
        NeedFinite(p, 3, call, "point array");
        points.emplace_back(p[0], p[1], p[2]);
    }
    // Comes before the sphere test and the hull, both of which need a real extent on every axis.
    if (!HasVolume(points))
        Fail(call, "the points span no volume");
    btVector3 center;
    float radius = 0;
    std::shared_ptr<NewtonCollision> c;
    // A mesh of a ball becomes a true sphere here, so it rolls and collides as a smooth surface
    // and not on facets.
    if (FitSphere(points, center, radius)) {
        c = SphereCollision(radius, center);
    } else {
        c = std::make_shared<NewtonCollision>();
        // The hull copies the points, so the local vector may go. The stride is that of btVector3,
        // which carries a fourth float for alignment.
        auto hull = std::make_unique<btConvexHullShape>(&points[0].x(), count, sizeof(btVector3));
        // Drops points inside the hull, which cost time in every collision query and never touch
        // anything.
        hull->optimizeConvexHull();
        c->Shape = std::move(hull);
    }
    ApplyOffset(*c, offsetMatrix, call);
    return Register(w, c);
}

// Gives up the caller's reference only. Bodies made from the shape keep theirs, so the geometry is
// freed with the last of them. A second release of the same shape, or a null one, raises
// invalid_argument.
void NewtonReleaseCollision(const NewtonWorld* world, const NewtonCollision* collision) {
    NewtonWorld& w = W(world, "NewtonReleaseCollision");
    auto it = std::find_if(w.Collisions.begin(), w.Collisions.end(),
                           [&](const auto& c) { return c.get() == collision; });
    if (it == w.Collisions.end())
        Fail("NewtonReleaseCollision", "collision unknown or already released");
    w.Collisions.erase(it);
}

// ---- bodies --------------------------------------------------------------------

NewtonBody* NewtonCreateBody(const NewtonWorld* world, const NewtonCollision* collision) {
    const char* call = "NewtonCreateBody";
    NewtonWorld& w = W(world, call);
    Need(collision, call, "collision");
    std::shared_ptr<NewtonCollision> shape;
    for (auto& c : w.Collisions)
        if (c.get() == collision)
            shape = c;
    // A shape already released can still be used for a new body while another body holds it. The
    // pointer passed in is only compared until a match is found, so a stale one is not read here.
    for (auto& b : w.Bodies)
        if (!shape && b->Collision.get() == collision)
            shape = b->Collision;
    if (!shape)
        Fail(call, "collision unknown or released");
    auto body = std::make_unique<NewtonBody>();
    body->World = &w;
    body->Collision = shape;
    // Mass zero: a new body is static, at the origin, until NewtonBodySetMassMatrix gives it mass.
    // There is no motion state, so the body's own world transform is the only record of its pose.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape->Shape.get());
    info.m_friction = Friction;
    info.m_restitution = 0; // elasticity is handled by the contact pass
    info.m_linearDamping = DefaultLinearDamping;
    info.m_angularDamping = DefaultAngularDamping;
    info.m_linearSleepingThreshold = SleepLinearSpeed;
    info.m_angularSleepingThreshold = SleepAngularSpeed;
    body->Rigid = std::make_unique<btRigidBody>(info);
    // Leads from the Bullet object back to its NewtonBody. The body is heap-allocated, so the
    // address survives the move into the list below.
    body->Rigid->setUserPointer(body.get());
    body->Rigid->setFlags(0); // no gyroscopic terms: the joint solver owns rotation
    // The starting pose counts as already reported, so the first transform callback comes only
    // once the body is somewhere else.
    body->LastReported = btTransform::getIdentity();
    w.Dynamics->addRigidBody(body->Rigid.get());
    w.Bodies.push_back(std::move(body));
    return w.Bodies.back().get();
}

// May be called again at any time. A mass of zero makes the body static and discards the inertia,
// so NewtonBodyGetMassMatrix then returns zeros. With a positive mass, an inertia of zero on an
// axis means Bullet lets no torque turn the body about it.
void NewtonBodySetMassMatrix(const NewtonBody* body, float mass, float Ixx, float Iyy, float Izz) {
    const char* call = "NewtonBodySetMassMatrix";
    NewtonBody& b = B(body, call);
    float values[4] = {mass, Ixx, Iyy, Izz};
    NeedFinite(values, 4, call, "mass or inertia");
    if (mass < 0 || Ixx < 0 || Iyy < 0 || Izz < 0)
        Fail(call, "mass and inertia must not be negative");
    b.Mass = mass;
    b.Inertia = mass > 0 ? btVector3(Ixx, Iyy, Izz) : btVector3(0, 0, 0);
    ReAddBody(b);
}

void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy,
                             float* Izz) {
    const char* call = "NewtonBodyGetMassMatrix";
    NewtonBody& b = B(body, call);
    if (!mass || !Ixx || !Iyy || !Izz)
        Fail(call, "output is null");
    *mass = b.Mass;
    *Ixx = float(b.Inertia.x());
    *Iyy = float(b.Inertia.y());
    *Izz = float(b.Inertia.z());
}

// Moves the body at once and leaves its velocity alone, so a caller that wants it at rest must
// also clear both velocities, as PlaceAtRest does.
void NewtonBodySetMatrix(const NewtonBody* body, const TMatrix4f& matrix) {
    NewtonBody& b = B(body, "NewtonBodySetMatrix");
    NeedFinite(matrix.m, 16, "NewtonBodySetMatrix", "matrix");
    btRigidBody& rb = *b.Rigid;
    rb.setCenterOfMassTransform(ToBtTransform(matrix));
    // Bullet finds bodies by their bounding boxes. Refreshing this one lets a ray cast made before
    // the next update hit the body at its new place.
    b.World->Dynamics->updateSingleAabb(&rb);
    if (b.Mass > 0)
        rb.activate(true);
}

void NewtonBodyGetMatrix(const NewtonBody* body, TMatrix4f& matrix) {
    matrix = FromBtTransform(B(body, "NewtonBodyGetMatrix").Rigid->getWorldTransform());
}

void NewtonBodySetLinearDamping(const NewtonBody* body, float linearDamp) {
    NewtonBody& b = B(body, "NewtonBodySetLinearDamping");
    if (!Finite(linearDamp) || linearDamp < 0 || linearDamp > 1)
        Fail("NewtonBodySetLinearDamping", "damping must lie in 0..1");
    // Bullet sets both dampings together, so the angular one is passed back unchanged.
    b.Rigid->setDamping(linearDamp, b.Rigid->getAngularDamping());
}

void NewtonBodySetForceAndTorqueCallback(const NewtonBody* body,
                                         NewtonApplyForceAndTorque callback) {
    // Null switches the callback off, as GatherForces tests it before each call.
    B(body, "NewtonBodySetForceAndTorqueCallback").ForceCallback = callback;
}

void NewtonBodySetTransformCallback(const NewtonBody* body, NewtonSetTransform callback) {
    B(body, "NewtonBodySetTransformCallback").TransformCallback = callback;
}

void NewtonBodySetUserData(const NewtonBody* body, void* userData) {
    B(body, "NewtonBodySetUserData").UserData = userData;
}

void* NewtonBodyGetUserData(const NewtonBody* body) {
    return B(body, "NewtonBodyGetUserData").UserData;
}

void NewtonBodySetAutoFreeze(const NewtonBody* body, int state) {
    NewtonBody& b = B(body, "NewtonBodySetAutoFreeze");
    btRigidBody& rb = *b.Rigid;
    b.AutoFreeze = state != 0;
    if (b.Mass <= 0)
        return; // static bodies never simulate; the setting applies once they get mass
    if (state) {
        // Bullet's ordinary state setter refuses to leave DISABLE_DEACTIVATION, so the state has
        // to be forced. A body in another state keeps it, which lets a sleeping one sleep on.
        if (rb.getActivationState() == DISABLE_DEACTIVATION)
            rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    } else {
        // Also wakes a sleeping body, since this state counts as active.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    }
}

void NewtonWorldUnfreezeBody(const NewtonWorld* world, const NewtonBody* body) {
    W(world, "NewtonWorldUnfreezeBody");
    NewtonBody& b = B(body, "NewtonWorldUnfreezeBody");
    if (b.Mass > 0)
        b.Rigid->activate(true);
}

void NewtonBodyGetVelocity(const NewtonBody* body, TVector3f& velocity) {
    velocity = FromBt(B(body, "NewtonBodyGetVelocity").Rigid->getLinearVelocity());
}

void NewtonBodyGetOmega(const NewtonBody* body, TVector3f& omega) {
    omega = FromBt(B(body, "NewtonBodyGetOmega").Rigid->getAngularVelocity());
}

namespace {
// Sets a velocity of a body with mass (linear or angular, by the setter) and wakes it.
void SetMotion(const NewtonBody* body, const TVector3f& value, const char* call,
               void (btRigidBody::*set)(const btVector3&)) {
    NewtonBody& b = B(body, call);
    // Checked before the mass, so a bad vector is reported even for a static body, where a good
    // one is ignored without an error.
    NeedFinite(value, call, "vector");
    if (b.Mass <= 0)
        return;
    (b.Rigid.get()->*set)(ToBt(value));
    b.Rigid->activate(true);
}
} // namespace

void NewtonBodySetVelocity(const NewtonBody* body, const TVector3f& velocity) {
    SetMotion(body, velocity, "NewtonBodySetVelocity", &btRigidBody::setLinearVelocity);
}

void NewtonBodySetOmega(const NewtonBody* body, const TVector3f& omega) {
    SetMotion(body, omega, "NewtonBodySetOmega", &btRigidBody::setAngularVelocity);
}

namespace {
// Force and torque set between updates would be lost, because GatherForces clears them at the
// start of each substep. That misuse raises logic_error, while bad arguments raise
// invalid_argument.
NewtonBody& ForceTarget(const NewtonBody* body, const TVector3f& v, const char* call) {
    NewtonBody& b = B(body, call);
    if (!b.World->InForceCallback)
        throw std::logic_error(std::string(call) + ": only allowed inside a force callback");
    NeedFinite(v, call, "vector");
    return b;
}
} // namespace

// Replaces whatever the callback has gathered so far in this substep, including earlier
// NewtonBodyAddForce calls, so it has to come before them. Torque is not affected.
void NewtonBodySetForce(const NewtonBody* body, const TVector3f& force) {
    ForceTarget(body, force, "NewtonBodySetForce").Force = ToBt(force);
}

void NewtonBodyAddForce(const NewtonBody* body, const TVector3f& force) {
    ForceTarget(body, force, "NewtonBodyAddForce").Force += ToBt(force);
}

void NewtonBodyAddTorque(const NewtonBody* body, const TVector3f& torque) {
    ForceTarget(body, torque, "NewtonBodyAddTorque").Torque += ToBt(torque);
}

// ---- joints --------------------------------------------------------------------

NewtonJoint* NewtonConstraintCreateBall(const NewtonWorld* world, const TVector3f& pivotPoint,
                                        const NewtonBody* childBody, const NewtonBody* parentBody) {
    const char* call = "NewtonConstraintCreateBall";
    NewtonWorld& w = W(world, call);
    return AddJoint(w, NewJoint(w, TJointKind::Ball, pivotPoint, childBody, parentBody, call));
}

namespace {
// Only the direction of the pin counts: (0, 0, 5) gives (0, 0, 1). A vector shorter than 1e-6 is
// refused, since normalising it would blow up rounding errors or divide by zero.
btVector3 Pin(const TVector3f& pinDir, const char* call) {
    NeedFinite(pinDir, call, "pin");
    btVector3 pin = ToBt(pinDir);
    if (pin.length() < 1e-6f)
        Fail(call, "pin has no direction");
    return pin.normalized();
}
} // namespace

NewtonJoint* NewtonConstraintCreateHinge(const NewtonWorld* world, const TVector3f& pivotPoint,
                                         const TVector3f& pinDir, const NewtonBody* childBody,
                                         const NewtonBody* parentBody) {
    const char* call = "NewtonConstraintCreateHinge";
    NewtonWorld& w = W(world, call);
    btVector3 pin = Pin(pinDir, call);
    auto joint = NewJoint(w, TJointKind::Hinge, pivotPoint, childBody, parentBody, call);
    // A direction needs only the rotation, not the position. The transposed rotation matrix is its
    // inverse, so this turns the world pin into the child's axes at its present pose.
    joint->PinInChild = joint->Child->Rigid->getWorldTransform().getBasis().transpose() * pin;
    // Without a parent the pin stays in world axes, just as the pivot does in NewJoint.
    joint->PinInParent =
        joint->Parent ? joint->Parent->Rigid->getWorldTransform().getBasis().transpose() * pin
                      : pin;
    return AddJoint(w, std::move(joint));
}

NewtonJoint* NewtonConstraintCreateUpVector(const NewtonWorld* world, const TVector3f& pinDir,
                                            const NewtonBody* body) {
    const char* call = "NewtonConstraintCreateUpVector";
    NewtonWorld& w = W(world, call);
    btVector3 pin = Pin(pinDir, call);
    NewtonBody& b = B(body, call);
    if (b.World != &w)
        Fail(call, "body belongs to another world");
    auto joint = std::make_unique<NewtonJoint>();
    joint->Kind = TJointKind::UpVector;
    // Parent and pivot are left unset: this joint constrains direction only, so AddJoint makes no
    // link for it.
    joint->Child = &b;
    joint->PinInChild = b.Rigid->getWorldTransform().getBasis().transpose() * pin;
    // The direction fixed in the world. PinInChild holds the same direction in the body's axes as
    // they are now, so the body's present tilt becomes the one to keep.
    joint->PinInParent = pin;
    return AddJoint(w, std::move(joint));
}

void NewtonJointSetStiffness(const NewtonJoint* joint, float stiffness) {
    NewtonJoint& j = *const_cast<NewtonJoint*>(Need(joint, "NewtonJointSetStiffness", "joint"));
    // Tested before the clamp, which would let NaN through. Finite values outside the range are
    // accepted and limited: 1.5 becomes 1 and -0.2 becomes 0.
    if (!Finite(stiffness))
        Fail("NewtonJointSetStiffness", "stiffness is NaN or infinite");
    j.Stiffness = std::clamp(stiffness, 0.0f, 1.0f);
}

// ---- ray casts -------------------------------------------------------------------

void NewtonWorldRayCast(const NewtonWorld* world, const TVector3f& p0, const TVector3f& p1,
                        NewtonWorldRayFilterCallback filter, void* userData) {
    const char* call = "NewtonWorldRayCast";
    NewtonWorld& w = W(world, call);
    Need(filter, call, "filter");
    NeedFinite(p0, call, "start");
    NeedFinite(p1, call, "end");
    btVector3 from = ToBt(p0), to = ToBt(p1);
    // A ray of no length has no direction to test, so it reports nothing and the filter is not
    // called.
    if (from == to)
        return;
    btCollisionWorld::AllHitsRayResultCallback hits(from, to);
    w.Dynamics->rayTest(from, to, hits);
    struct THit {
        NewtonBody* Body;
        float Fraction;
        btVector3 Normal;
    };
    std::vector<THit> list;
    for (int i = 0; i < hits.m_collisionObjects.size(); ++i) {
        NewtonBody* body = BodyOf(hits.m_collisionObjects[i]);
        float f = float(hits.m_hitFractions[i]);
        // Keeps one entry per body, the hit nearest the start, so the filter hears of each body at
        // most once even if Bullet reports several hits on it.
        auto same = std::find_if(list.begin(), list.end(), [&](auto& h) { return h.Body == body; });
        if (same == list.end())
            list.push_back({body, f, hits.m_hitNormalWorld[i]});
        else if (f < same->Fraction)
            *same = {body, f, hits.m_hitNormalWorld[i]};
    }
    // Farthest first. A filter that returns the fraction it was given is thus called for every
    // body, and its last call is the nearest hit.
    std::sort(list.begin(), list.end(),
              [](const THit& a, const THit& b) { return a.Fraction > b.Fraction; });
    float end = 1;
    // The filter's return value shortens the ray for the remaining hits. With hits at 0.8, 0.5 and
    // 0.3, a return of 0.4 for the first skips the one at 0.5 and still reports the one at 0.3. A
    // return of 1 skips nothing.
    for (const THit& hit : list)
        if (hit.Fraction <= end)
            end = filter(hit.Body, FromBt(hit.Normal), 0, userData, hit.Fraction);
}

// The order matters. Groups must be current before any joint is solved. Forces change the
// velocities after the first joint pass, so a second pass follows them. Impacts then work on
// velocities that already include forces and joints, and the joint positions are corrected last.
// The forces themselves were collected by GatherForces before the step began.
void SubstepBeforeSolver(NewtonWorld& world) {
    if (world.GroupsChanged)
        RegroupJoints(world);
    ProjectJointVelocities(world, true);
    ApplyForces(world);
    ProjectJointVelocities(world, false);
    ResolveElasticContacts(world);
    CorrectJointPositions(world);
}
