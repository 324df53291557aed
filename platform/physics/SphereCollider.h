/*
 * Describes a sphere to the collider base by its radius alone, passed as the first shape parameter
 * with the other two zeroed.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
    ENG_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

    void fields(FieldVisitor& f) override {
        Collider::fields(f);
        f("radius", radius);
    }
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    void shapeParams(float out[3]) const override {
        out[0] = radius;
        out[1] = 0;
        out[2] = 0;
    }
};

}  // namespace eng
