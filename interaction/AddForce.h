#pragma once
#include "platform/Component.h"

namespace eng {
class Rigidbody;
}

// A prop the player kicks away by walking into it; the farther apart the two
// centres at the touch, the harder the push.
class AddForce : public eng::Component {
    ENG_COMPONENT(AddForce)
public:
    eng::Ref<eng::Rigidbody> rb;
    float force = 5;

    // The push a prop at `prop` gets from a player at `player`.
    static eng::Vec3 impulse(const eng::Vec3& prop, const eng::Vec3& player, float force) {
        return (prop - player) * force;
    }

    void fields(eng::FieldVisitor& f) override {
        f("rb", rb);
        f("force", force);
    }
    void onFirstFrame() override;
    void onCollisionEnter(const eng::Collision& c) override;
};
