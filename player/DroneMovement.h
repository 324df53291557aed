#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MathTypes.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/FloatingJoystick.h"
#include "player/SetCamControl.h"

// Flies the drone where its camera looks, with the same stick the player
// walks with, once control has been switched to it. No gravity: it hovers
// where it stops, and climbs or sinks with the camera's pitch.
class DroneMovement : public eng::Component {
    ENG_COMPONENT(DroneMovement)
public:
    eng::Ref<eng::CharacterController> controller;
    eng::Ref<SetCamControl> setCamControl;
    float speed = 15;
    eng::Vec3 move{0, 0, 0};
    eng::Ref<eng::GameObject> camTarget;
    bool editor = false;
    bool canMove = false;
    eng::Ref<eng::FloatingJoystick> joystick;

    // The flying vector for stick values h, v and the pivot's world axes:
    // all three components, so a pitched camera flies up or down.
    static eng::Vec3 flyVector(float h, float v, const eng::Vec3& right, const eng::Vec3& forward) {
        return right * h + forward * v;
    }

    void fields(eng::FieldVisitor& f) override;
    void onEnable() override;
    void onFrame() override;
};
