/*
 * Ties a collider's enabled life to its registration in the physics world and works out its
 * extents. Enabling registers it; disabling or destruction takes it out through the stored world
 * pointer, which the world clears on removal. Bounds start from the shape's local sizes and then
 * go through the object's transform.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace eng {

ENG_REGISTER_COMPONENT(BoxCollider);
ENG_REGISTER_COMPONENT(SphereCollider);
ENG_REGISTER_COMPONENT(CapsuleCollider);

Collider::~Collider() {
    // Torn down without onDisable (the world is ending): leave the physics world clean.
    if (physics_) physics_->remove(*this);
}

void Collider::onEnable() { PhysicsWorld::of(world()).add(*this); }

void Collider::onDisable() {
    if (physics_) physics_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

Vec3 Collider::worldCenter() const { return transform().transformPoint(center); }

Vec3 Collider::localHalfExtents() const {
    float p[3];
    shapeParams(p);
    Vec3 half;
    switch (shape()) {
        case ColliderShape::Box: half = Vec3(p[0], p[1], p[2]) * 0.5f; break;
        case ColliderShape::Sphere: half = Vec3(p[0]); break;
        case ColliderShape::Capsule: {
            const int dir = std::clamp(static_cast<int>(p[2]), 0, 2);
            half = Vec3(p[0]);
            // Height includes the caps, so the half extent never drops below the radius: radius
            // 0.5 with height 0.6 gives 0.5, not 0.3.
            half[dir] = std::max(p[0], p[1] * 0.5f);
            break;
        }
    }
    return half;
}

// Transforms the local box, not the shape itself, so a rotated sphere or capsule can get bounds
// larger than it fills.
void Collider::worldBounds(Vec3& mn, Vec3& mx) const {
    const Vec3 half = localHalfExtents();
    const Mat4 m = transform().localToWorld();
    mn = Vec3(1e30f);
    mx = Vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: 5 gives +x, -y, +z.
        const Vec3 corner = center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        const Vec3 w = Vec3(m * Vec4(corner, 1));
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
    }
}

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace eng
