#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"

// A zone on the player's route: walked through, it makes its drone point the
// one the teleport button sends the drone to, and hands over to the next zone.
class CheckTeleportDrone : public eng::Component {
    ENG_COMPONENT(CheckTeleportDrone)
public:
    eng::Ref<eng::GameObject> locationNext;
    int32_t id = 0;

    void Enter(eng::GameObject& other);

    void fields(eng::FieldVisitor& f) override {
        f("locationNext", locationNext);
        f("id", id);
    }
    void onTriggerEnter(eng::Collider& other) override;
};
