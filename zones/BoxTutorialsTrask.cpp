/*
 * Turns the view to a scene camera for a stage-dependent time when the player enters, then returns
 * it. Entry and the bound SetCamDirEnemy both start the same routine, which makes all its changes
 * before its first wait and undoes only the camera ones.
 */
#include "zones/BoxTutorialsTrask.h"

#include "core/GameController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "player/SetCamControl.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxTutorialsTrask);

void BoxTutorialsTrask::fields(eng::FieldVisitor& f) {
    f("traskPrefab", traskPrefab);
    f("camActive", camActive);
    f("boxCollider", boxCollider);
    f("lampObj", lampObj);
    f("stage", stage);
}

void BoxTutorialsTrask::methods(eng::MethodVisitor& m) {
    m("SetCamDirEnemy", this, &BoxTutorialsTrask::SetCamDirEnemy);
}

void BoxTutorialsTrask::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    SetCamDirEnemy();
}

void BoxTutorialsTrask::SetCamDirEnemy() { startRoutine(IeSetCamDirEnemy()); }

eng::Routine BoxTutorialsTrask::IeSetCamDirEnemy() {
    // Only this stage wakes the Trask; the camera, trigger and lamp steps below run for every
    // stage.
    if (stage == Stage::CAM1MAP1)
        if (eng::GameObject* t = traskPrefab.get()) t->setActive(true);
    if (eng::GameObject* c = camActive.get()) c->setActive(true);
    if (eng::BoxCollider* b = boxCollider.get()) b->setEnabled(false);
    GameController* gc = GameController::ins.get();
    if (SetCamControl* look = gc ? gc->playerCam() : nullptr) look->SetCamTargetFalse();
    if (eng::GameObject* l = lampObj.get()) l->setActive(true);
    if (stage == Stage::CAM2MAP1) {
        co_await eng::waitSeconds(4);
    } else {
        // The two waits add up to 12.9 seconds. Stage NONE comes this way too, so it gets the long
        // look without the Trask being woken.
        co_await eng::waitSeconds(1);
        co_await eng::waitSeconds(11.9);
    }
    if (eng::GameObject* c = camActive.get()) c->setActive(false);
    // Fetched afresh, because the pointer taken before the wait may no longer be valid.
    gc = GameController::ins.get();
    if (SetCamControl* look = gc ? gc->playerCam() : nullptr) look->SetCamTargetTrue();
}
