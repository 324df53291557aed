/*
 * Holds the steps that ending zones put together in their own order. Each one finds its target
 * through the UI manager or game controller at the time of the call and does nothing if a link is
 * missing, so an ending can run on without that step.
 */
#include "zones/EndingSteps.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/PreConsts.h"
#include "platform/render/CameraBrain.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"

static GamePlayUI* gamePlayUI() { return UIManager::ins ? UIManager::ins->gamePlay.get() : nullptr; }

void EndingSteps::FreezeJoystick() {
    GamePlayUI* ui = gamePlayUI();
    eng::FloatingJoystick* j = ui ? ui->floatingJoystick.get() : nullptr;
    if (!j) return;
    // Cleared by hand so that a push held at this moment does not remain as the last input once
    // the stick is off.
    j->input = {0, 0};
    if (eng::RectTransform* bg = j->background.get()) bg->gameObject().setActive(false);
    j->setEnabled(false);
}

void EndingSteps::PlacePlayer(eng::Vec2 xz, eng::Vec2 pitchYaw) {
    GameController* gc = GameController::ins.get();
    PlayerMovement* p = gc ? gc->playerMovement.get() : nullptr;
    if (!p) return;
    if (SetCamControl* cam = p->setCamControl.get()) {
        // The stored angles are set first and then applied, so the view turns at once.
        cam->tempCamTarget = pitchYaw;
        cam->applyView();
    }
    const eng::Vec3 at = p->transform().position();
    // The second part of `xz` is world z: {7, -127} with the player at height 2 gives (7, 2,
    // -127).
    p->teleport({xz.x, at.y, xz.y});
}

void EndingSteps::ShowEndOverlay() {
    if (GamePlayUI* ui = gamePlayUI())
        if (eng::GameObject* o = ui->uIEndGame.get()) o->setActive(true);
}

void EndingSteps::SetBlendTime(float seconds) {
    GameController* gc = GameController::ins.get();
    if (eng::CameraBrain* b = gc ? gc->cameraBlend.get() : nullptr) b->setDefaultBlendTime(seconds);
}

static SetCamControl* playerCam() {
    GameController* gc = GameController::ins.get();
    return gc ? gc->playerCam() : nullptr;
}

void EndingSteps::TakeView() {
    if (SetCamControl* c = playerCam()) c->SetCamTargetFalse();
}

void EndingSteps::GiveView() {
    if (SetCamControl* c = playerCam()) c->SetCamTargetTrue();
}
