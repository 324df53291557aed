#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/Assert.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BlockPool.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RoundedCast.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

// ---- the library's allocator -----------------------------------------------------

namespace {

void* pooledAlloc(size_t size) { return BlockPool::allocate(size); }
void pooledFree(void* p) { BlockPool::release(p); }

// Before any world exists, so every block the library ever hands out comes
// from the pool and goes back to it.
struct InstallPooledAllocator {
    InstallPooledAllocator() { btAlignedAllocSetCustom(pooledAlloc, pooledFree); }
} gInstallPooledAllocator;

// Broad-phase groups. Static geometry only meets bodies; triggers never meet
// static geometry or other triggers. A character controller without a rigid
// body (and what rides with it) meets only rigid bodies and triggers: its
// contacts with walls, floors and moved colliders would produce no response
// and no event, and the controller's own sweeps keep it out of them.
enum Group : int {
    kGroupStatic = 1 << 6,
    kGroupStaticTrigger = 1 << 7,
    kGroupBody = 1 << 8,   // rigid bodies and what rides with them
    kGroupMover = 1 << 9,  // solid colliders without a body that scripts have moved
    kGroupMoverTrigger = 1 << 10,
    kGroupController = 1 << 11,  // solid colliders riding with a controller, no rigid body
};

int maskOf(int group) {
    switch (group) {
        case kGroupStatic: return kGroupBody;
        case kGroupStaticTrigger: return kGroupBody | kGroupMover | kGroupController;
        case kGroupBody:
            return kGroupStatic | kGroupStaticTrigger | kGroupBody | kGroupMover | kGroupMoverTrigger | kGroupController;
        case kGroupMover: return kGroupStaticTrigger | kGroupBody | kGroupMoverTrigger;
        case kGroupMoverTrigger: return kGroupBody | kGroupMover | kGroupController;
        case kGroupController: return kGroupStaticTrigger | kGroupBody | kGroupMoverTrigger;
    }
    return 0;
}

// Solid contacts closer than this count as touching: a character controller
// stops a skin width short of what it walks into.
constexpr float kTouchDistance = 0.04f;

inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

PhysicsBody* bodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

bool isUnder(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

uint64_t PhysicsWorld::libraryAllocations() { return BlockPool::systemAllocations(); }

// ---- the world -----------------------------------------------------------------

// A solid collider near a controller's move (see moveController).
struct ControllerObstacle {
    enum Kind : uint8_t { Box, Segment, General } kind = General;
    btCollisionObject* object = nullptr;
    cast::RoundBox box;
    cast::RoundSegment segment;
};

// The library's default pools hold 4096 contact manifolds and as many
// collision algorithms, written through on creation (about 4 MB resident); a
// map touches a few dozen pairs at once, and past the pools the library
// falls back to the heap.
static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorldImpl {
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<PhysicsBody*> bodies;
    uint32_t nextId = 1;

    struct Pair {
        uint64_t key;  // ids of the two bodies, lower first; a trigger's, then its visitor's owner
        PhysicsBody* a;
        PhysicsBody* b;
        bool trigger;
        Vec3 point, normal;  // normal points from b toward a
    };
    std::vector<Pair> current, previous;

    enum class EventType : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventType type;
        bool trigger;
        Ref<Collider> a, b;
        Vec3 point, normal, relativeVelocity;
    };
    std::vector<Event> events, dispatching;
    std::vector<Ref<Component>> receivers;
    std::vector<PhysicsBody*> rebuild, promote;
    // The bodies whose transform went out of date since the step last looked.
    std::vector<TransformListener*> moved;
    std::vector<ControllerObstacle> obstacles;
    std::vector<btCollisionObject*> queryObjects;

    PhysicsWorldImpl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Static geometry is kept asleep and its bounds refreshed only when it moves.
        world.setForceUpdateAllAabbs(false);
        bodies.reserve(512);
        current.reserve(256);
        previous.reserve(256);
        events.reserve(256);
        dispatching.reserve(256);
        receivers.reserve(32);
        rebuild.reserve(16);
        promote.reserve(16);
        obstacles.reserve(64);
        queryObjects.reserve(64);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {
    // Every move of static geometry (and every wake of a sleeping body) comes
    // through syncAll, which refreshes that object's bounds itself; the step
    // then refreshes only what is awake instead of the whole map's.
    impl_->world.setForceUpdateAllAabbs(false);
    // A moving collider's box in the broad phase reaches ahead of it by half
    // its size, so the player walking does not leave it, and have it taken
    // out and put back with a search for new pairs, on every step. Contacts
    // are still worked out between the shapes themselves.
    impl_->broadphase.setVelocityPrediction(1);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders outliving their world (torn down after it) must not call back.
    for (PhysicsBody* b : impl_->bodies) {
        impl_->world.removeCollisionObject(b->object.get());
        b->transform->removeListener(*b);
        b->collider->body_ = nullptr;
        b->collider->physics_ = nullptr;
        if (b->rigidbody && b->rigidbody->body_ == b) b->rigidbody->body_ = nullptr;
        delete b;
    }
    impl_->bodies.clear();
}

PhysicsWorld& PhysicsWorld::of(World& world) {
    if (PhysicsWorld* p = world.system<PhysicsWorld>()) return *p;
    return *world.addSystem<PhysicsWorld>();
}

PhysicsWorld& installPhysics(World& world) {
    PhysicsWorld& p = PhysicsWorld::of(world);
    Navigation::of(world);
    return p;
}

Vec3 PhysicsWorld::gravity() const { return toVec(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(const Vec3& g) { impl_->world.setGravity(bt(g)); }
size_t PhysicsWorld::colliderCount() const { return impl_->bodies.size(); }
const char* PhysicsWorld::roleOf(const Collider& c) const {
    if (!c.body_ || c.physics_ != this) return "";
    switch (c.body_->kind) {
        case BodyKind::Static: return "static";
        case BodyKind::Mover: return "mover";
        case BodyKind::Dynamic: return "dynamic";
    }
    return "";
}
size_t PhysicsWorld::pairCount() const {
    return static_cast<size_t>(impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

// ---- shapes --------------------------------------------------------------------

namespace {

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const Vec3& scale) {
    float p[3];
    c.shapeParams(p);
    const Vec3 s = glm::abs(scale);
    switch (c.shape()) {
        case ColliderShape::Box: {
            Vec3 half = glm::max(Vec3(p[0], p[1], p[2]) * s * 0.5f, Vec3(1e-3f));
            auto box = std::make_unique<btBoxShape>(bt(half));
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(std::max(1e-3f, p[0] * std::max({s.x, s.y, s.z})));
        case ColliderShape::Capsule: {
            const int dir = std::clamp(static_cast<int>(p[2]), 0, 2);
            const float axisScale = s[dir];
            const float radialScale = dir == 0 ? maxAbs(s.y, s.z) : dir == 1 ? maxAbs(s.x, s.z) : maxAbs(s.x, s.y);
            const float r = std::max(1e-3f, p[0] * radialScale);
            const float cyl = std::max(0.0f, p[1] * axisScale - 2 * r);
            if (dir == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (dir == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

btTransform shapeTransform(const PhysicsBody& b, const Pose& pose) {
    const Vec3 c = pose.position + pose.rotation * (b.collider->center * pose.scale);
    return btTransform(bt(pose.rotation), bt(c));
}

void snapshotParams(PhysicsBody& b) {
    b.collider->shapeParams(b.params);
    b.center = b.collider->center;
    b.trigger = b.collider->isTrigger;
}

bool paramsChanged(const PhysicsBody& b) {
    float p[3];
    b.collider->shapeParams(p);
    return p[0] != b.params[0] || p[1] != b.params[1] || p[2] != b.params[2] || b.center != b.collider->center ||
           b.trigger != b.collider->isTrigger;
}

bool liveRigidbody(const Rigidbody* rb) { return rb && rb->live(); }

// Contacts sort by key; the ids break ties so the same collider of an object
// speaks for it from one step to the next.
bool pairBefore(const PhysicsWorldImpl::Pair& x, const PhysicsWorldImpl::Pair& y) {
    if (x.key != y.key) return x.key < y.key;
    if (x.a->id != y.a->id) return x.a->id < y.a->id;
    return x.b->id < y.b->id;
}

}  // namespace

// ---- registration --------------------------------------------------------------

PhysicsBody* PhysicsWorld::siblingBody(const Collider& c) {
    for (auto& comp : c.gameObject().components()) {
        auto* other = dynamic_cast<const Collider*>(comp.get());
        if (other && other != &c && other->body_) return other->body_;
    }
    return nullptr;
}

// Found among the registered bodies rather than the object's components: a
// collider leaves the world from its destructor, while its object may be
// tearing its components down.
PhysicsBody* PhysicsWorld::registeredSibling(const PhysicsBody& b) const {
    const GameObject* owner = &b.collider->gameObject();
    for (PhysicsBody* other : impl_->bodies)
        if (other != &b && other->ownerId == b.ownerId && &other->collider->gameObject() == owner) return other;
    return nullptr;
}

void PhysicsWorld::add(Collider& c) {
    if (c.body_) return;
    auto* b = new PhysicsBody();
    b->collider = &c;
    b->transform = &c.transform();
    b->id = impl_->nextId++;
    b->ownerId = b->id;
    if (PhysicsBody* sibling = siblingBody(c)) b->ownerId = sibling->ownerId;
    b->index = impl_->bodies.size();
    b->pose = worldPose(c.transform());
    // Heard of again only once the transform is written after this look.
    b->queue = &impl_->moved;
    c.transform().addListener(*b);
    // Every body sits on the list once at most, so it never grows in a step.
    if (impl_->moved.capacity() < impl_->bodies.size() + 1) impl_->moved.reserve(2 * (impl_->bodies.size() + 1));
    snapshotParams(*b);
    b->shape = makeShape(c, b->pose.scale);

    GameObject& obj = c.gameObject();
    Rigidbody* rb = obj.getComponent<Rigidbody>();
    if (!liveRigidbody(rb)) rb = nullptr;
    const bool isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    const bool ridesWithBody = rb || isController || obj.getComponent<CharacterController>() != nullptr;
    b->hasRigidbody = rb != nullptr;

    if (c.isTrigger) {
        b->kind = ridesWithBody ? BodyKind::Mover : BodyKind::Static;
        b->group = ridesWithBody ? kGroupMoverTrigger : kGroupStaticTrigger;
    } else if (rb && !rb->body_ && !isController) {
        b->kind = BodyKind::Dynamic;
        b->group = kGroupBody;
        b->rigidbody = rb;
    } else if (ridesWithBody) {
        b->kind = BodyKind::Mover;
        b->group = rb ? kGroupBody : kGroupController;
    } else {
        b->kind = BodyKind::Static;
        b->group = kGroupStatic;
    }

    const btTransform xf = shapeTransform(*b, b->pose);
    if (b->kind == BodyKind::Dynamic) {
        b->kinematic = rb->isKinematic;
        btVector3 inertia(0, 0, 0);
        const float mass = rb->isKinematic ? 0.0f : std::max(1e-4f, rb->mass);
        if (mass > 0) b->shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->shape.get(), inertia);
        info.m_startWorldTransform = xf;
        auto body = std::make_unique<btRigidBody>(info);
        b->object = std::move(body);
        auto* rbody = static_cast<btRigidBody*>(b->object.get());
        rbody->setUserPointer(b);
        applyBodySettings(*b);
        rb->body_ = b;
        impl_->world.addRigidBody(rbody, b->group, maskOf(b->group));
        if (!rb->useGravity) rbody->setGravity(btVector3(0, 0, 0));
        if (rb->hasPendingVelocity_) {
            rbody->setLinearVelocity(bt(rb->pendingVelocity_));
            rb->hasPendingVelocity_ = false;
        }
        if (rb->pendingImpulse_ != Vec3(0) && !rb->isKinematic) {
            rbody->applyCentralImpulse(bt(rb->pendingImpulse_));
            rbody->activate(true);
        }
        rb->pendingImpulse_ = Vec3(0);
    } else {
        b->object = std::make_unique<btCollisionObject>();
        b->object->setCollisionShape(b->shape.get());
        b->object->setWorldTransform(xf);
        b->object->setUserPointer(b);
        int flags = b->kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b->object->setCollisionFlags(flags);
        b->object->setActivationState(b->kind == BodyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        impl_->world.addCollisionObject(b->object.get(), b->group, maskOf(b->group));
    }
    impl_->world.updateSingleAabb(b->object.get());
    c.body_ = b;
    c.physics_ = this;
    impl_->bodies.push_back(b);
}

void PhysicsWorld::applyBodySettings(PhysicsBody& b) {
    auto* body = static_cast<btRigidBody*>(b.object.get());
    Rigidbody* rb = b.rigidbody;
    body->setDamping(std::clamp(rb->drag, 0.0f, 1.0f), std::clamp(rb->angularDrag, 0.0f, 1.0f));
    body->setAngularFactor(rb->freezeRotation ? 0.0f : 1.0f);
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb->isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setActivationState(rb->isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (!rb->useGravity)
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    else
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.kinematic = rb->isKinematic;
    b.mass = rb->mass;
    b.useGravity = rb->useGravity;
}

void PhysicsWorld::refreshBodyState(PhysicsBody& b) {
    if (b.kind != BodyKind::Dynamic || !b.rigidbody) return;
    Rigidbody* rb = b.rigidbody;
    if (rb->isKinematic == b.kinematic && rb->mass == b.mass && rb->useGravity == b.useGravity) return;
    auto* body = static_cast<btRigidBody*>(b.object.get());
    // Mass and kinematic changes need the body out of the world: the
    // dynamics world keeps moving bodies in a list of their own.
    impl_->world.removeRigidBody(body);
    btVector3 inertia(0, 0, 0);
    const float mass = rb->isKinematic ? 0.0f : std::max(1e-4f, rb->mass);
    if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    applyBodySettings(b);
    if (rb->isKinematic) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    impl_->world.addRigidBody(body, b.group, maskOf(b.group));
    body->setGravity(rb->useGravity ? impl_->world.getGravity() : btVector3(0, 0, 0));
    body->activate(true);
}

void PhysicsWorld::remove(Collider& c) {
    PhysicsBody* b = c.body_;
    if (!b) return;
    auto& im = *impl_;
    // Contacts end here; the exit goes out only if both colliders still exist
    // when events are handed out.
    for (size_t i = 0; i < im.previous.size();) {
        auto& p = im.previous[i];
        // A zone still holds the object while another of its colliders is
        // registered: that one stands in, and the next step tells whether
        // it is inside.
        PhysicsBody* visitor = p.trigger ? (p.a->trigger ? p.b : p.a) : nullptr;
        if (visitor == b)
            if (PhysicsBody* sibling = registeredSibling(*b)) {
                (p.a == b ? p.a : p.b) = sibling;
                ++i;
                continue;
            }
        if (p.a == b || p.b == b) {
            im.events.push_back({PhysicsWorldImpl::EventType::Exit, p.trigger, p.a->collider, p.b->collider, p.point,
                                 p.normal, Vec3(0)});
            im.previous[i] = im.previous.back();
            im.previous.pop_back();
        } else {
            ++i;
        }
    }
    // The order of `previous` must stay sorted for the merge.
    std::sort(im.previous.begin(), im.previous.end(), pairBefore);
    for (size_t i = 0; i < im.current.size();) {
        if (im.current[i].a == b || im.current[i].b == b)
            im.current.erase(im.current.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (b->kind == BodyKind::Dynamic)
        im.world.removeRigidBody(static_cast<btRigidBody*>(b->object.get()));
    else
        im.world.removeCollisionObject(b->object.get());
    if (b->rigidbody && b->rigidbody->body_ == b) {
        // Keep the motion for when the body comes back.
        auto* body = static_cast<btRigidBody*>(b->object.get());
        b->rigidbody->pendingVelocity_ = toVec(body->getLinearVelocity());
        b->rigidbody->hasPendingVelocity_ = true;
        b->rigidbody->body_ = nullptr;
    }
    b->transform->removeListener(*b);
    if (b->queued) im.moved.erase(std::find(im.moved.begin(), im.moved.end(), static_cast<TransformListener*>(b)));
    const size_t idx = b->index;
    im.bodies[idx] = im.bodies.back();
    im.bodies[idx]->index = idx;
    im.bodies.pop_back();
    c.body_ = nullptr;
    c.physics_ = nullptr;
    for (auto& r : im.rebuild)
        if (r == b) r = nullptr;
    for (auto& r : im.promote)
        if (r == b) r = nullptr;
    delete b;
}

void PhysicsWorld::refreshObject(GameObject& obj) {
    // Solid colliders first give up the old body, then come back in order.
    std::vector<Collider*> cs;
    obj.getComponents<Collider>(cs);
    for (Collider* c : cs)
        if (c->body_) remove(*c);
    for (Collider* c : cs)
        if (c->isActiveAndEnabled()) add(*c);
}

void PhysicsWorld::syncNow(Collider& c) {
    PhysicsBody* b = c.body_;
    if (!b) return;
    b->pose = worldPose(c.transform());
    const btTransform xf = shapeTransform(*b, b->pose);
    b->object->setWorldTransform(xf);
    if (b->kind == BodyKind::Dynamic) static_cast<btRigidBody*>(b->object.get())->setInterpolationWorldTransform(xf);
    impl_->world.updateSingleAabb(b->object.get());
}

// ---- rigid body state ----------------------------------------------------------

Vec3 PhysicsWorld::bodyVelocity(const PhysicsBody& b) const {
    if (b.kind != BodyKind::Dynamic) return Vec3(0);
    return toVec(static_cast<const btRigidBody*>(b.object.get())->getLinearVelocity());
}

void PhysicsWorld::setBodyVelocity(PhysicsBody& b, const Vec3& v) {
    if (b.kind != BodyKind::Dynamic) return;
    refreshBodyState(b);
    auto* body = static_cast<btRigidBody*>(b.object.get());
    if (b.kinematic) return;
    body->setLinearVelocity(bt(v));
    body->activate(true);
}

Vec3 PhysicsWorld::bodyAngularVelocity(const PhysicsBody& b) const {
    if (b.kind != BodyKind::Dynamic) return Vec3(0);
    return toVec(static_cast<const btRigidBody*>(b.object.get())->getAngularVelocity());
}

void PhysicsWorld::applyImpulse(PhysicsBody& b, const Vec3& impulse) {
    if (b.kind != BodyKind::Dynamic) return;
    // A script may have made the body dynamic a moment ago.
    refreshBodyState(b);
    if (b.kinematic) return;
    auto* body = static_cast<btRigidBody*>(b.object.get());
    body->applyCentralImpulse(bt(impulse));
    body->activate(true);
}

void PhysicsWorld::wake(PhysicsBody& b) {
    refreshBodyState(b);
    b.object->activate(true);
}

// ---- the step ------------------------------------------------------------------

void PhysicsWorld::syncAll() {
    auto& im = *impl_;
    im.rebuild.clear();
    im.promote.clear();
    const size_t n = im.bodies.size();
    // A script may resize or switch any collider between two steps: its
    // sizes are looked at every step. Where it stands is looked at only for
    // the bodies whose transform said it moved.
    for (size_t i = 0; i < n; ++i) {
        // The look at each is a few reads of the body and its collider,
        // spread over the heap: ask for those of the bodies a little ahead.
        if (i + 8 < n) {
            const char* ahead = reinterpret_cast<const char*>(im.bodies[i + 8]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (i + 4 < n) {
            const char* c = reinterpret_cast<const char*>(im.bodies[i + 4]->collider);
            __builtin_prefetch(c);
            __builtin_prefetch(c + 64);
        }
        PhysicsBody* b = im.bodies[i];
        if (paramsChanged(*b)) {
            b->rebuilding = true;
            im.rebuild.push_back(b);
            continue;
        }
        if (b->kind == BodyKind::Dynamic) refreshBodyState(*b);
    }
    for (TransformListener* l : im.moved) {
        PhysicsBody* b = static_cast<PhysicsBody*>(l);
        b->queued = false;
        if (b->rebuilding) continue;
        const Pose p = worldPose(*b->transform);
        const bool moved = p.position != b->pose.position || p.rotation != b->pose.rotation;
        if (p.scale != b->pose.scale) {
            b->rebuilding = true;
            im.rebuild.push_back(b);
            continue;
        }
        if (!moved) continue;
        b->pose = p;
        const btTransform xf = shapeTransform(*b, p);
        b->object->setWorldTransform(xf);
        if (b->kind == BodyKind::Dynamic) {
            auto* body = static_cast<btRigidBody*>(b->object.get());
            body->setInterpolationWorldTransform(xf);
            body->activate(true);
        }
        im.world.updateSingleAabb(b->object.get());
        if (b->kind == BodyKind::Static) im.promote.push_back(b);
    }
    im.moved.clear();
    for (PhysicsBody* b : im.promote) {
        if (!b) continue;
        // Something moves it: from now on it is no longer static geometry.
        im.world.removeCollisionObject(b->object.get());
        b->kind = BodyKind::Mover;
        b->group = b->trigger ? kGroupMoverTrigger : kGroupMover;
        int flags = (b->object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                    btCollisionObject::CF_KINEMATIC_OBJECT;
        b->object->setCollisionFlags(flags);
        b->object->setActivationState(DISABLE_DEACTIVATION);
        im.world.addCollisionObject(b->object.get(), b->group, maskOf(b->group));
    }
    for (size_t i = 0; i < im.rebuild.size(); ++i) {
        PhysicsBody* b = im.rebuild[i];
        if (!b) continue;
        Collider& c = *b->collider;
        remove(c);
        add(c);
    }
}

void PhysicsWorld::writeBack() {
    for (PhysicsBody* b : impl_->bodies) {
        if (b->kind != BodyKind::Dynamic || b->kinematic) continue;
        auto* body = static_cast<btRigidBody*>(b->object.get());
        if (!body->isActive()) continue;
        const btTransform& xf = body->getWorldTransform();
        const Quat rot = toQuat(xf.getRotation());
        const Vec3 pos = toVec(xf.getOrigin()) - rot * (b->collider->center * b->pose.scale);
        Transform& t = b->collider->transform();
        t.setPosition(pos);
        t.setRotation(rot);
        b->pose = worldPose(t);
    }
}

void PhysicsWorld::gatherContacts() {
    auto& im = *impl_;
    im.current.clear();
    const int n = im.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        PhysicsBody* a = bodyOf(m->getBody0());
        PhysicsBody* b = bodyOf(m->getBody1());
        if (!a || !b) continue;
        const bool trigger = a->trigger || b->trigger;
        if (a->trigger && b->trigger) continue;
        if (!trigger && !a->hasRigidbody && !b->hasRigidbody) continue;
        int best = 0;
        float bestDist = m->getContactPoint(0).getDistance();
        for (int j = 1; j < np; ++j) {
            const float d = m->getContactPoint(j).getDistance();
            if (d < bestDist) {
                bestDist = d;
                best = j;
            }
        }
        if (trigger ? bestDist > 0 : bestDist > kTouchDistance) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        PhysicsWorldImpl::Pair p;
        p.point = toVec(pt.getPositionWorldOnB());
        p.normal = toVec(pt.m_normalWorldOnB);
        p.trigger = trigger;
        if (a->id < b->id) {
            p.a = a;
            p.b = b;
        } else {
            p.a = b;
            p.b = a;
            p.normal = -p.normal;
        }
        if (trigger) {
            // A zone meets objects, not their colliders: every collider of
            // one object inside one trigger is one contact.
            const PhysicsBody* zone = a->trigger ? a : b;
            const PhysicsBody* visitor = a->trigger ? b : a;
            p.key = (uint64_t(zone->id) << 32) | visitor->ownerId;
        } else {
            p.key = (uint64_t(p.a->id) << 32) | p.b->id;
        }
        im.current.push_back(p);
    }
    std::sort(im.current.begin(), im.current.end(), pairBefore);
    // Two bodies may meet in one manifold only, but keep the list unique anyway.
    im.current.erase(std::unique(im.current.begin(), im.current.end(), [](auto& x, auto& y) { return x.key == y.key; }),
                     im.current.end());

    using ET = PhysicsWorldImpl::EventType;
    auto velocityOf = [this](const PhysicsBody* b) -> Vec3 {
        if (b->kind == BodyKind::Dynamic) return bodyVelocity(*b);
        if (auto* cc = dynamic_cast<const CharacterController*>(b->collider)) return cc->velocity();
        return Vec3(0);
    };
    auto emit = [&](ET type, const PhysicsWorldImpl::Pair& p) {
        const Vec3 rel = p.trigger ? Vec3(0) : velocityOf(p.a) - velocityOf(p.b);
        im.events.push_back({type, p.trigger, p.a->collider, p.b->collider, p.point, p.normal, rel});
    };
    size_t i = 0, j = 0;
    while (i < im.current.size() || j < im.previous.size()) {
        if (j == im.previous.size() || (i < im.current.size() && im.current[i].key < im.previous[j].key)) {
            emit(ET::Enter, im.current[i++]);
        } else if (i == im.current.size() || im.previous[j].key < im.current[i].key) {
            emit(ET::Exit, im.previous[j++]);
        } else {
            emit(ET::Stay, im.current[i]);
            ++i;
            ++j;
        }
    }
    im.previous.swap(im.current);
    im.current.clear();
}

void PhysicsWorld::physicsStep(World& world, double dt) {
    syncAll();
    auto& w = impl_->world;
    if (w.getNonStaticRigidBodies().size() > 0) {
        w.stepSimulation(static_cast<btScalar>(dt), 0);
        writeBack();
    } else {
        // Nothing for the dynamics to move (no rigid body, kinematic ones
        // included, whose velocity the step works out): the contacts alone,
        // which the step would find the same way.
        btDispatcherInfo& info = w.getDispatchInfo();
        info.m_timeStep = static_cast<btScalar>(dt);
        info.m_stepCount = 0;
        w.performDiscreteCollisionDetection();
    }
    gatherContacts();
}

void PhysicsWorld::deliver(Collider& self, Collider& other, int type, bool trigger, const Vec3& point,
                           const Vec3& normal, const Vec3& relativeVelocity) {
    GameObject& o = self.gameObject();
    if (!o.activeInHierarchy()) return;
    auto& recv = impl_->receivers;
    recv.clear();
    for (auto& c : o.components()) recv.emplace_back(c.get());
    const Collision col{&other, point, normal, relativeVelocity};
    for (auto& r : recv) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        using ET = PhysicsWorldImpl::EventType;
        switch (static_cast<ET>(type)) {
            case ET::Enter: trigger ? c->onTriggerEnter(other) : c->onCollisionEnter(col); break;
            case ET::Stay: trigger ? c->onTriggerStay(other) : c->onCollisionStay(col); break;
            case ET::Exit: trigger ? c->onTriggerExit(other) : c->onCollisionExit(col); break;
        }
    }
    recv.clear();
}

void PhysicsWorld::afterPhysicsStep(World& world) {
    auto& im = *impl_;
    // Handlers that end contacts (deactivating, destroying) add exits; hand
    // those out too, a few rounds at most.
    for (int round = 0; round < 4 && !im.events.empty(); ++round) {
        im.dispatching.swap(im.events);
        for (auto& e : im.dispatching) {
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b) continue;
            // A zone that switched its collider off in one handler hears no
            // more enters or stays from that step (the player carries two
            // colliders, and the zone meant to fire once).
            if (e.type != PhysicsWorldImpl::EventType::Exit && (!a->isRegistered() || !b->isRegistered())) {
                // Nor the exit of a contact it never heard begin.
                if (e.type == PhysicsWorldImpl::EventType::Enter)
                    for (size_t k = 0; k < im.events.size(); ++k)
                        if (im.events[k].type == PhysicsWorldImpl::EventType::Exit && im.events[k].a == a &&
                            im.events[k].b == b) {
                            im.events.erase(im.events.begin() + static_cast<std::ptrdiff_t>(k));
                            break;
                        }
                continue;
            }
            deliver(*a, *b, static_cast<int>(e.type), e.trigger, e.point, e.normal, e.relativeVelocity);
            a = e.a.get();
            b = e.b.get();
            if (!a || !b) continue;
            deliver(*b, *a, static_cast<int>(e.type), e.trigger, e.point, -e.normal, -e.relativeVelocity);
        }
        im.dispatching.clear();
    }
}

// ---- queries -------------------------------------------------------------------

namespace {

// Whether a column of a rotation is the world's up axis (either way).
bool upright(const btVector3& axis) { return std::fabs(axis.y()) > 1 - 1e-5f; }

// The shape of `obj` grown by a vertical segment of half length `segment` and
// then by `radius` in every direction, where that has a closed form: a box
// (upright when there is a segment), a sphere, an upright capsule. Other
// shapes are left to the library (kind General). The library's contact tests
// and sweeps round a box's edges by its margin inside its size; its rays see
// the box's sharp corners, so rays ask for `sharpBoxes`.
ControllerObstacle roundedShape(btCollisionObject* obj, float radius, float segment, bool sharpBoxes = false) {
    ControllerObstacle o;
    o.object = obj;
    const btTransform& xf = obj->getWorldTransform();
    const btMatrix3x3& m = xf.getBasis();
    const btCollisionShape* shape = obj->getCollisionShape();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            int up = -1;
            for (int k = 0; k < 3 && up < 0; ++k)
                if (upright(m.getColumn(k))) up = k;
            if (up < 0 && segment > 0) break;
            auto* box = static_cast<const btBoxShape*>(shape);
            o.kind = ControllerObstacle::Box;
            o.box.center = toVec(xf.getOrigin());
            for (int k = 0; k < 3; ++k) o.box.axes[k] = toVec(m.getColumn(k));
            // A capsule's core segment stretches the box upright.
            o.box.half = toVec(sharpBoxes ? box->getHalfExtentsWithMargin() : box->getHalfExtentsWithoutMargin());
            if (up >= 0) o.box.half[up] += segment;
            o.box.radius = radius + (sharpBoxes ? 0.0f : box->getMargin());
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            if (!upright(m.getColumn(cap->getUpAxis()))) break;
            o.kind = ControllerObstacle::Segment;
            o.segment.center = toVec(xf.getOrigin());
            o.segment.halfLength = cap->getHalfHeight() + segment;
            o.segment.radius = cap->getRadius() + radius;
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            auto* sph = static_cast<const btSphereShape*>(shape);
            o.kind = ControllerObstacle::Segment;
            o.segment.center = toVec(xf.getOrigin());
            o.segment.halfLength = segment;
            o.segment.radius = sph->getRadius() + radius;
            break;
        }
        default: break;
    }
    return o;
}

float signedDistance(const ControllerObstacle& o, const Vec3& p, Vec3& normal) {
    return o.kind == ControllerObstacle::Box ? cast::signedDistance(o.box, p, normal)
                                             : cast::signedDistance(o.segment, p, normal);
}
float firstContact(const ControllerObstacle& o, const Vec3& from, const Vec3& dir, float maxT, Vec3& normal) {
    return o.kind == ControllerObstacle::Box ? cast::firstContact(o.box, from, dir, maxT, normal)
                                             : cast::firstContact(o.segment, from, dir, maxT, normal);
}

bool queryAccepts(const btCollisionObject* o, LayerMask mask, bool triggers) {
    const PhysicsBody* b = bodyOf(o);
    if (!b) return false;
    if (b->trigger && !triggers) return false;
    return maskHasLayer(mask, b->collider->gameObject().layer());
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    LayerMask mask;
    bool triggers;
    RayCallback(const btVector3& from, const btVector3& to, LayerMask m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    LayerMask mask;
    bool triggers;
    const btCollisionObject* probe;
    std::vector<Collider*>* out = nullptr;
    size_t found = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other = w0->getCollisionObject() == probe ? w1->getCollisionObject()
                                                                             : w0->getCollisionObject();
        PhysicsBody* b = bodyOf(other);
        if (!b) return 0;
        if (out) {
            if (std::find(out->begin(), out->end(), b->collider) == out->end()) {
                out->push_back(b->collider);
                ++found;
            }
        } else {
            ++found;
        }
        return 0;
    }
};

}  // namespace

namespace {

// The colliders whose bounds a ray crosses, filtered as the query asks.
struct RayGather : btBroadphaseRayCallback {
    LayerMask mask;
    bool triggers;
    std::vector<btCollisionObject*>* out;
    RayGather(const btVector3& from, const btVector3& to) {
        const btVector3 d = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = d.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (queryAccepts(obj, mask, triggers)) out->push_back(obj);
        return true;
    }
};

}  // namespace

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
                           QueryTriggers triggers) const {
    const float len = glm::length(ray.direction);
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    const Vec3 dir = ray.direction / len;
    const float dist = std::min(maxDistance, 1e6f);
    const btVector3 from = bt(ray.origin), to = bt(ray.origin + dir * dist);
    const bool t = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers : triggers == QueryTriggers::Collide;
    auto& found = impl_->queryObjects;
    found.clear();
    RayGather gather(from, to);
    gather.mask = mask;
    gather.triggers = t;
    gather.out = &found;
    impl_->broadphase.rayTest(from, to, gather);

    // Boxes, spheres and upright capsules in closed form, other shapes as the
    // library casts them. Like the library's, a ray does not see a shape it
    // starts inside (the view from within the player's own capsule).
    RayCallback lib(from, to, mask, t);
    float best = -1;
    Vec3 bestNormal(0, 1, 0);
    btCollisionObject* bestObject = nullptr;
    for (btCollisionObject* obj : found) {
        const ControllerObstacle o = roundedShape(obj, 0, 0, /*sharpBoxes=*/true);
        Vec3 n;
        if (o.kind != ControllerObstacle::General) {
            if (signedDistance(o, ray.origin, n) <= 0) continue;
            const float d = firstContact(o, ray.origin, dir, best < 0 ? dist : best, n);
            if (d >= 0 && (best < 0 || d < best)) {
                best = d;
                bestNormal = n;
                bestObject = obj;
            }
            continue;
        }
        if (best >= 0) lib.m_closestHitFraction = best / dist;
        lib.m_collisionObject = nullptr;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), obj, obj->getCollisionShape(),
                                        obj->getWorldTransform(), lib);
        if (lib.m_collisionObject) {
            best = lib.m_closestHitFraction * dist;
            bestNormal = glm::normalize(toVec(lib.m_hitNormalWorld));
            bestObject = obj;
        }
    }
    found.clear();
    PhysicsBody* b = bodyOf(bestObject);
    if (!b) return false;
    hit.collider = b->collider;
    hit.point = ray.origin + dir * best;
    hit.normal = bestNormal;
    hit.distance = best;
    return true;
}

bool PhysicsWorld::checkSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) const {
    return overlapImpl(center, radius, mask, nullptr, triggers) > 0;
}

size_t PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                   QueryTriggers triggers) const {
    return overlapImpl(center, radius, mask, &out, triggers);
}

namespace {

struct AabbGather : btBroadphaseAabbCallback {
    LayerMask mask;
    bool triggers;
    std::vector<btCollisionObject*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (queryAccepts(obj, mask, triggers)) out->push_back(obj);
        return true;
    }
};

}  // namespace

size_t PhysicsWorld::overlapImpl(const Vec3& center, float radius, LayerMask mask, std::vector<Collider*>* out,
                                 QueryTriggers triggers) const {
    const float r = std::max(1e-4f, radius);
    auto& found = impl_->queryObjects;
    found.clear();
    AabbGather gather;
    gather.mask = mask;
    gather.triggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers : triggers == QueryTriggers::Collide;
    gather.out = &found;
    impl_->broadphase.aabbTest(bt(center - Vec3(r)), bt(center + Vec3(r)), gather);

    // Boxes, spheres and upright capsules in closed form, other shapes
    // through the library's contact test.
    std::optional<btSphereShape> sphere;
    std::optional<btCollisionObject> probe;
    size_t count = 0;
    for (btCollisionObject* obj : found) {
        PhysicsBody* b = bodyOf(obj);
        const ControllerObstacle o = roundedShape(obj, r, 0);
        bool touches = false;
        if (o.kind != ControllerObstacle::General) {
            Vec3 n;
            touches = signedDistance(o, center, n) <= 0;
        } else {
            if (!probe) {
                sphere.emplace(r);
                probe.emplace();
                probe->setCollisionShape(&*sphere);
                probe->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
            }
            OverlapCallback cb;
            cb.mask = mask;
            cb.triggers = gather.triggers;
            cb.probe = &*probe;
            impl_->world.contactPairTest(&*probe, obj, cb);
            touches = cb.found > 0;
        }
        if (!touches) continue;
        if (out) {
            if (std::find(out->begin(), out->end(), b->collider) != out->end()) continue;
            out->push_back(b->collider);
        }
        ++count;
    }
    found.clear();
    return count;
}

// ---- character controller ------------------------------------------------------

namespace {

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    btVector3 dir;
    SweepCallback(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), dir((to - from).normalized()) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we are moving away from (or along) do not stop us.
        if (n.dot(dir) > -1e-4f) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    btVector3 push{0, 0, 0};
    float deepest = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d >= 0 || -d <= deepest) return 0;
        // The normal points from B toward A.
        btVector3 n = cp.m_normalWorldOnB;
        if (w0->getCollisionObject() != probe) n = -n;
        deepest = -d;
        push = n * (-d);
        return 0;
    }
};

// The solid colliders near a controller's move, each as the region its
// capsule's centre may not enter where that has a closed form (a box standing
// upright, a sphere, an upright capsule), else left to the library's sweep.
struct Gather : btBroadphaseAabbCallback {
    const GameObject* self;
    float radius, halfSegment;
    std::vector<ControllerObstacle>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const PhysicsBody* b = bodyOf(obj);
        if (!b || b->trigger || isUnder(&b->collider->gameObject(), self)) return true;
        out->push_back(roundedShape(obj, radius, halfSegment));
        return true;
    }
};

}  // namespace

uint32_t PhysicsWorld::moveController(CharacterController& cc, const Vec3& displacement, bool& grounded) {
    PhysicsBody* b = cc.body_;
    grounded = false;
    if (!b) return kCollidedNone;
    auto& im = *impl_;
    const GameObject* self = &cc.gameObject();
    auto* shape = static_cast<btCapsuleShape*>(b->shape.get());
    auto& near = im.obstacles;

    Pose pose = worldPose(cc.transform());
    const Vec3 offset = pose.rotation * (cc.center * pose.scale);
    Vec3 pos = pose.position + offset;
    const float skin = std::max(1e-3f, cc.skinWidth);
    const float cosSlope = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    const float capRadius = shape->getRadius(), capHalf = shape->getHalfHeight();

    const Vec3 horizontal(displacement.x, 0, displacement.z);
    const float up = std::max(0.0f, displacement.y);
    const float down = std::max(0.0f, -displacement.y);
    const bool walking = glm::length(horizontal) > 1e-6f;
    const float stepUp = walking ? std::max(0.0f, cc.stepOffset) : 0.0f;

    // One broad-phase query for the whole move: the capsule's bounds grown by
    // how far any part of the move can take it (sliding never goes further
    // than the request; a slide down a steep slope at most doubles the drop).
    constexpr float kMargin = 0.1f;
    Vec3 gatheredAt = pos;
    auto gather = [&](const Vec3& at) {
        near.clear();
        const float across = glm::length(horizontal) + skin + kMargin;
        const Vec3 lo = at - Vec3(capRadius + across, capHalf + capRadius + 2 * (stepUp + down) + skin + kMargin,
                                  capRadius + across);
        const Vec3 hi = at + Vec3(capRadius + across, capHalf + capRadius + up + stepUp + skin + kMargin,
                                  capRadius + across);
        Gather g;
        g.self = self;
        g.radius = capRadius;
        g.halfSegment = capHalf;
        g.out = &near;
        im.broadphase.aabbTest(bt(lo), bt(hi), g);
        gatheredAt = at;
    };
    auto place = [&](const Vec3& p) {
        b->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(p)));
    };
    // The distance to the first thing in the way (-1: none), its normal and,
    // when asked for, the thing.
    auto sweep = [&](const Vec3& from, const Vec3& dir, float dist, Vec3& normal,
                     const btCollisionObject** hit = nullptr) -> float {
        if (dist <= 1e-6f) return -1;
        float best = -1;
        std::optional<SweepCallback> general;
        for (const ControllerObstacle& o : near) {
            Vec3 n;
            float t = -1;
            if (o.kind != ControllerObstacle::General) {
                t = firstContact(o, from, dir, dist, n);
            } else {
                const btVector3 f = bt(from), to = bt(from + dir * dist);
                if (!general) general.emplace(f, to);
                btCollisionWorld::objectQuerySingle(shape, btTransform(btQuaternion::getIdentity(), f),
                                                    btTransform(btQuaternion::getIdentity(), to), o.object,
                                                    o.object->getCollisionShape(), o.object->getWorldTransform(),
                                                    *general, 0);
                continue;
            }
            if (t >= 0 && (best < 0 || t < best)) {
                best = t;
                normal = n;
                if (hit) *hit = o.object;
            }
        }
        if (general) {
            if (general->hasHit()) {
                const float t = general->m_closestHitFraction * dist;
                if (best < 0 || t < best) {
                    best = t;
                    normal = glm::normalize(toVec(general->m_hitNormalWorld));
                    if (hit) *hit = general->m_hitCollisionObject;
                }
            }
        }
        return best;
    };

    gather(pos);
    // Whatever moved into us since the last move (or a teleport into a wall)
    // pushes us out first, or every sweep would start stuck.
    for (int it = 0; it < 4; ++it) {
        float deepest = 0;
        Vec3 push(0);
        bool placed = false;
        for (const ControllerObstacle& o : near) {
            Vec3 n;
            float sd = 0;
            if (o.kind != ControllerObstacle::General) {
                sd = signedDistance(o, pos, n);
            } else {
                if (!placed) place(pos);
                placed = true;
                PenetrationCallback pc;
                pc.probe = b->object.get();
                im.world.contactPairTest(b->object.get(), o.object, pc);
                sd = -pc.deepest;
                n = toVec(pc.push) / std::max(pc.deepest, 1e-12f);
            }
            if (-sd > deepest) {
                deepest = -sd;
                push = n * (-sd);
            }
        }
        if (deepest <= 1e-4f) break;
        pos += push * 1.01f;
    }
    if (glm::length(pos - gatheredAt) > kMargin * 0.5f) gather(pos);

    // A step that would end on a body the simulation moves (a ball, a crate)
    // is not taken, and the move is made again at the height it started
    // from: such a body is pushed, not climbed, or walking into a ball would
    // carry the player up onto it, a step each frame. The first touch is left
    // to the contact (a kicked prop answers it); one the walk keeps pressing
    // on is pushed on at the walk's pace, so that it gives way.
    const auto movable = [](const PhysicsBody* hb) {
        return hb && hb->kind == BodyKind::Dynamic && !hb->kinematic;
    };
    const Vec3 start = pos;
    uint32_t flags = kCollidedNone;
    Vec3 n(0, 1, 0);
    PhysicsBody* pushed = nullptr;
    Vec3 pushAway(0);
    for (float stepNow = stepUp;; stepNow = 0) {
        pos = start;
        flags = kCollidedNone;
        grounded = false;
        pushed = nullptr;

        // 1. Up: the requested rise, plus the step height while walking.
        float stepped = 0;
        const float rise = up + stepNow;
        if (rise > 0) {
            float d = sweep(pos, kUp, rise, n);
            if (d >= 0) {
                d = std::max(0.0f, d - skin);
                if (d < up) flags |= kCollidedAbove;
            } else {
                d = rise;
            }
            pos.y += d;
            stepped = std::max(0.0f, d - up);
        }

        // 2. Across, sliding along what we hit; steep slopes act as walls.
        Vec3 remaining = horizontal;
        for (int it = 0; it < 4 && walking; ++it) {
            const float len = glm::length(remaining);
            if (len < 1e-6f) break;
            const Vec3 dir = remaining / len;
            const btCollisionObject* hit = nullptr;
            float d = sweep(pos, dir, len, n, &hit);
            if (d < 0) {
                pos += remaining;
                break;
            }
            pos += dir * std::max(0.0f, d - skin);
            if (PhysicsBody* hb = hit ? bodyOf(hit) : nullptr; movable(hb) && !pushed) {
                const Vec3 away(-n.x, 0, -n.z);
                const float al = glm::length(away);
                if (al > 1e-4f) {
                    pushed = hb;
                    pushAway = away / al;
                }
            }
            flags |= n.y > 0.7f ? kCollidedBelow : n.y < -0.7f ? kCollidedAbove : kCollidedSides;
            Vec3 wall = n;
            if (wall.y < cosSlope) {
                wall.y = 0;
                const float wl = glm::length(wall);
                if (wl < 1e-4f) break;
                wall /= wl;
            }
            remaining = dir * (len - d);
            remaining -= wall * glm::dot(remaining, wall);
            if (glm::dot(remaining, horizontal) <= 0) break;
        }

        // 3. Down: back by the step taken and on by the requested fall. Where it
        // lands is the ground the move reports.
        const float drop = stepped + down;
        if (drop > 0) {
            const btCollisionObject* ground = nullptr;
            float d = sweep(pos, -kUp, drop, n, &ground);
            if (d < 0) {
                pos.y -= drop;
            } else {
                if (stepped > 0 && movable(ground ? bodyOf(ground) : nullptr)) continue;
                pos.y -= std::max(0.0f, d - skin);
                flags |= kCollidedBelow;
                if (n.y >= cosSlope) {
                    grounded = true;
                } else {
                    // Too steep to stand on: slide down it with what is left.
                    Vec3 slide = Vec3(0, -(drop - d), 0);
                    slide -= n * glm::dot(slide, n);
                    const float sl = glm::length(slide);
                    if (sl > 1e-5f) {
                        Vec3 n2;
                        const float d2 = sweep(pos, slide / sl, sl, n2);
                        pos += (slide / sl) * (d2 < 0 ? sl : std::max(0.0f, d2 - skin));
                    }
                }
            }
        }
        break;
    }
    const uint32_t pressed = walking ? cc.pressing_ : 0;
    if (walking) cc.pressing_ = pushed ? pushed->id : 0;
    if (pushed && pushed->id == pressed) {
        const double dt = cc.world().time().deltaTime;
        const float pace = dt > 0 ? glm::dot(horizontal, pushAway) / static_cast<float>(dt) : 0.0f;
        const Vec3 v = bodyVelocity(*pushed);
        const float along = glm::dot(v, pushAway);
        if (pace > along) setBodyVelocity(*pushed, v + pushAway * (pace - along));
    }

    near.clear();
    place(pos);
    im.world.updateSingleAabb(b->object.get());
    cc.transform().setPosition(pos - offset);
    b->pose = worldPose(cc.transform());
    return flags;
}

}  // namespace eng
