#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"

// An obstacle that only the player meets: the drone passes through it, and
// it is gone once the drone has touched it.
class DroneColliderGhost : public eng::Component {
    ENG_COMPONENT(DroneColliderGhost)
public:
    void Enter(eng::GameObject& other);
    void onTriggerEnter(eng::Collider& other) override;
};
