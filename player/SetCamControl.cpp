/*
 * Accumulates touch drags into a stored pitch and yaw and writes them to the camera pivot and the
 * body. tempCamTarget is the shared state: the frame handler advances it through lookStep, and
 * applyView copies it out. Code that writes the angles itself calls applyView to show them at
 * once, or waits for the next frame that is not on a camera path. Showing and hiding the pivot and
 * joystick leaves the angles as they are.
 */
#include "player/SetCamControl.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "core/Prefs.h"
#include "core/PreConsts.h"
#include "platform/ui/FloatingJoystick.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/World.h"

ENG_REGISTER_COMPONENT(SetCamControl);

void SetCamControl::fields(eng::FieldVisitor& f) {
    f("body", body);
    f("bodyGhost", bodyGhost);
    f("tempCamTarget", tempCamTarget);
    f("minCamAngle", minCamAngle);
    f("maxCamAngle", maxCamAngle);
    f("sensitivityCam", sensitivityCam);
    f("touchField", touchField);
    f("camTarget", camTarget);
    f("moveCamPath", moveCamPath);
}

void SetCamControl::methods(eng::MethodVisitor& m) {
    m("SetCamTargetTrue", this, &SetCamControl::SetCamTargetTrue);
    m("SetCamTargetFalse", this, &SetCamControl::SetCamTargetFalse);
}

eng::Vec2 SetCamControl::lookStep(eng::Vec2 current, eng::Vec2 d, double frameTime, float savedSensitivity,
                                  float sensitivityCam, float minAngle, float maxAngle) {
    // +0.1 keeps a sensitivity of 0 from freezing the view altogether.
    const float k = static_cast<float>(frameTime) * (savedSensitivity + 0.1f) * sensitivityCam;
    // A positive d.y lowers the pitch. With frame time 0.02, saved sensitivity 0.4 and factor 30,
    // k is 0.3, so a d.y of 10 takes 3 degrees off; from -13 that would be -16, which the default
    // limit holds at -15. minAngle must not exceed maxAngle, as std::clamp requires.
    const float pitch = std::clamp(current.x - d.y * k, minAngle, maxAngle);
    const float yaw = current.y + d.x * k;  // not wrapped: scripted views compare raw angles
    return {pitch, yaw};
}

void SetCamControl::applyView() {
    if (eng::Transform* t = camTarget.get()) t->setEulerAngles({tempCamTarget.x, tempCamTarget.y, 0});
    // The body gets the yaw alone, so it stays upright when the view tilts.
    if (eng::Transform* b = body.get()) b->setLocalEulerAngles({0, tempCamTarget.y, 0});
}

void SetCamControl::onEnable() {
    // The look area lives on the in-game display, which is in the scene
    // (maybe hidden) whenever a player exists.
    if (UIManager::ins && UIManager::ins->gamePlay && UIManager::ins->gamePlay->fixedTouchField)
        touchField = UIManager::ins->gamePlay->fixedTouchField;
    if (!touchField) touchField = world().findComponent<FixedTouchField>(true);
}

void SetCamControl::onFrame() {
    // The angles stay untouched during a camera path, so looking resumes from where it stopped.
    if (moveCamPath) return;
    // A missing touch field counts as no drag. The step still runs, so angles written from outside
    // are applied and their pitch is clamped.
    const eng::Vec2 d = touchField ? touchField->TouchDist : eng::Vec2{0, 0};
    tempCamTarget = lookStep(tempCamTarget, d, world().time().deltaTime, Prefs::SAVESENDITIVITY, sensitivityCam,
                             minCamAngle, maxCamAngle);
    applyView();
}

namespace {

// Looked up on each call, with the display's joystick preferred over a world search; callers test
// the result for null.
eng::FloatingJoystick* displayJoystick(eng::World& world) {
    if (UIManager::ins && UIManager::ins->gamePlay && UIManager::ins->gamePlay->floatingJoystick)
        return UIManager::ins->gamePlay->floatingJoystick.get();
    return world.findComponent<eng::FloatingJoystick>(true);
}

}  // namespace

void SetCamControl::SetCamTargetTrue() {
    if (eng::FloatingJoystick* j = displayJoystick(world())) j->gameObject().setActive(true);
    if (eng::Transform* t = camTarget.get()) t->gameObject().setActive(true);
}

void SetCamControl::SetCamTargetFalse() {
    if (eng::Transform* t = camTarget.get()) t->gameObject().setActive(false);
    if (AudioManager::ins) AudioManager::ins->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
    if (eng::FloatingJoystick* j = displayJoystick(world())) {
        // Cleared before hiding, since a stick held at this moment would otherwise leave its last
        // value for whoever reads input next.
        j->input = {0, 0};
        // SetCamTargetTrue reactivates the joystick object but not this background.
        if (eng::RectTransform* bg = j->background.get()) bg->gameObject().setActive(false);
        j->gameObject().setActive(false);
    }
}
