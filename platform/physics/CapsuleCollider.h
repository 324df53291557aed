/*
 * Supplies a capsule's dimensions to the base collider as three plain floats, which the physics
 * world compares at every step to notice edits.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// A capsule whose total `height` (caps included) runs along `direction`.
class CapsuleCollider : public Collider {
    ENG_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleDirection direction = CapsuleDirection::Y;

    void fields(FieldVisitor& f) override {
        Collider::fields(f);
        f("radius", radius);
        f("height", height);
        f("direction", direction);
    }
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    void shapeParams(float out[3]) const override {
        out[0] = radius;
        out[1] = height;
        // The axis travels as a float; readers cast it back to int and clamp it to 0..2.
        out[2] = static_cast<float>(direction);
    }
};

}  // namespace eng
