#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/physics/Layers.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;
struct PhysicsBody;

enum class ColliderShape : int32_t { Box = 0, Sphere = 1, Capsule = 2 };
// Axis a capsule's height runs along, in the object's local space.
enum class CapsuleDirection : int32_t { X = 0, Y = 1, Z = 2 };

// Base of the box, sphere and capsule colliders (and of the character
// controller). The collider takes its place from its object's transform, its
// tag and layer from the object. While enabled and active it is part of the
// physics world; a solid collider on an object with a Rigidbody is moved by the
// simulation, any other follows its object wherever scripts or tweens put it.
// A collider that has never moved is static geometry: triggers ignore it.
class Collider : public Component {
public:
    ~Collider() override;

    Vec3 center{0, 0, 0};   // local offset of the shape from the object's origin
    bool isTrigger = false;  // reports enter/stay/exit instead of blocking
    // Counts as walkable or blocking ground when a navigation mesh is built.
    bool navigationStatic = true;

    void fields(FieldVisitor& f) override {
        f("center", center);
        f("isTrigger", isTrigger);
        f("navigationStatic", navigationStatic);
    }

    virtual ColliderShape shape() const = 0;
    // Shape sizes in local units: box (size.x, size.y, size.z), sphere
    // (radius), capsule (radius, height, direction).
    virtual void shapeParams(float out[3]) const = 0;

    // The rigid body that moves this collider, when there is one.
    Rigidbody* attachedRigidbody() const;
    // World centre of the shape.
    Vec3 worldCenter() const;
    // World axis-aligned bounds of the shape (scale and rotation applied).
    // Half extents of the shape's local bounding box around `center` (spheres
    // and capsules by their bounds).
    Vec3 localHalfExtents() const;
    void worldBounds(Vec3& min, Vec3& max) const;
    bool isRegistered() const { return body_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

protected:
    Collider() = default;
    // The physics world the collider is registered with, or none.
    PhysicsWorld* registeredWorld() const { return physics_; }

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
};

// One contact of a collision handler (onCollisionEnter/Stay/Exit), seen from
// the component's side: `collider` is the other one, `normal` points from the
// other collider toward this one, `relativeVelocity` is this side's velocity
// minus the other's.
struct Collision {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec3 relativeVelocity{0, 0, 0};
    GameObject& gameObject() const { return collider->gameObject(); }
    Transform& transform() const { return collider->transform(); }
};

// What a ray found. `collider` stays valid until the end of the frame.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Transform* transform() const;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::CapsuleDirection, {"X", 0}, {"Y", 1}, {"Z", 2})
ENG_ENUM_NAMES(eng::ColliderShape, {"Box", 0}, {"Sphere", 1}, {"Capsule", 2})
