#pragma once
#include "platform/Component.h"
#include "platform/Transform.h"

// Shakes a camera when a monster catches the player.
class CameraShake : public eng::Component {
    ENG_COMPONENT(CameraShake)
public:
    eng::Ref<eng::Transform> shake;
    float timeShake = 3;   // seconds
    float vibration = 20;  // degrees

    void ShakeCamera();

    void fields(eng::FieldVisitor& f) override {
        f("shake", shake);
        f("timeShake", timeShake);
        f("vibration", vibration);
    }
    void methods(eng::MethodVisitor& m) override { m("ShakeCamera", this, &CameraShake::ShakeCamera); }
};
