#pragma once
#include <cstdint>

#include "platform/physics/Collider.h"

namespace eng {

// Sides the last move touched something on.
enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1 << 0,
    kCollidedAbove = 1 << 1,
    kCollidedBelow = 1 << 2,
};

// An upright capsule moved by scripts with collision: `move` sweeps it through
// solid colliders and slides along what it hits, climbs ledges up to
// `stepOffset`, and treats slopes steeper than `slopeLimit` as walls. A body
// the simulation moves (a rigid body, not kinematic) is never stepped onto:
// the touch is the contact's to answer (a kick), and a walk that keeps
// pressing on it pushes it on at the walk's pace. It is a collider
// itself, so it enters triggers like any body, and colliders on its own object
// (and below it) never block it. Gravity is the caller's job.
class CharacterController : public Collider {
    ENG_COMPONENT(CharacterController)
public:
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;   // metres
    float skinWidth = 0.02f;   // gap kept to what it touches

    void fields(FieldVisitor& f) override {
        Collider::fields(f);
        f("radius", radius);
        f("height", height);
        f("slopeLimit", slopeLimit);
        f("stepOffset", stepOffset);
        f("skinWidth", skinWidth);
    }
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    void shapeParams(float out[3]) const override {
        out[0] = radius;
        out[1] = height;
        out[2] = 1;
    }

    // Moves by a world-space displacement. Does nothing while disabled or
    // inactive. Returns what the move touched.
    uint32_t move(const Vec3& displacement);
    // Whether the last move ended standing on walkable ground.
    bool isGrounded() const { return grounded_; }
    uint32_t collisionFlags() const { return flags_; }
    // Displacement of the last move divided by the frame time.
    Vec3 velocity() const { return velocity_; }

private:
    friend class PhysicsWorld;
    // The body the last walking move pressed against (its physics id; 0: none).
    uint32_t pressing_ = 0;
    bool grounded_ = false;
    uint32_t flags_ = kCollidedNone;
    Vec3 velocity_{0, 0, 0};
};

}  // namespace eng
