#pragma once
#include "platform/Component.h"

// A zone on the player's way: passing it relocates the map's monster to the
// start of its next patrol segment, once.
class ChangeTargetEnemy : public eng::Component {
    ENG_COMPONENT(ChangeTargetEnemy)
public:
    void onTriggerEnter(eng::Collider& other) override;
};
