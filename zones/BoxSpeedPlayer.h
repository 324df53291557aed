#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"

// A speed strip: the player walking in runs at 1.2 times the base speed
// (`speedFlash` 0) or is put back to the base speed (any other value).
class BoxSpeedPlayer : public eng::Component {
    ENG_COMPONENT(BoxSpeedPlayer)
public:
    static constexpr float kBoost = 1.2f;
    eng::Ref<eng::GameObject> objSpeed;
    int32_t speedFlash = 0;

    void fields(eng::FieldVisitor& f) override {
        f("objSpeed", objSpeed);
        f("speedFlash", speedFlash);
    }
    void onTriggerEnter(eng::Collider& other) override;
};
