#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// A box of `size` (local units) around `center`.
class BoxCollider : public Collider {
    ENG_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};

    void fields(FieldVisitor& f) override {
        Collider::fields(f);
        f("size", size);
    }
    ColliderShape shape() const override { return ColliderShape::Box; }
    void shapeParams(float out[3]) const override {
        out[0] = size.x;
        out[1] = size.y;
        out[2] = size.z;
    }
};

}  // namespace eng
