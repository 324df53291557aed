#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MathTypes.h"
#include "platform/Transform.h"
#include "player/FixedTouchField.h"

// Turns finger drags on the look area, scaled by the saved sensitivity, into
// the pitch and yaw of the camera pivot and the yaw of the visible body.
// Scripted scenes set the view by writing tempCamTarget.
class SetCamControl : public eng::Component {
    ENG_COMPONENT(SetCamControl)
public:
    eng::Ref<eng::Transform> body;
    eng::Ref<eng::GameObject> bodyGhost;
    eng::Vec2 tempCamTarget{0, 0};  // degrees: x pitch, y yaw
    float minCamAngle = -15;
    float maxCamAngle = 35;
    float sensitivityCam = 30;
    eng::Ref<FixedTouchField> touchField;
    eng::Ref<eng::Transform> camTarget;
    bool moveCamPath = false;

    // A scripted scene hands the view back: joystick and camera pivot shown.
    void SetCamTargetTrue();
    // A scripted scene takes over: pivot hidden, footsteps stopped, joystick
    // released and hidden.
    void SetCamTargetFalse();

    // One frame of look: the new (pitch, yaw) for a drag of `d` pixels.
    static eng::Vec2 lookStep(eng::Vec2 current, eng::Vec2 d, double frameTime, float savedSensitivity,
                              float sensitivityCam, float minAngle, float maxAngle);
    // Applies tempCamTarget to the pivot and the body at once.
    void applyView();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;
};
