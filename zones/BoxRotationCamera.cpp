/*
 * Lends the view to another camera for two seconds, then gives it back. Entry and the bound
 * ChangeCam method share one routine, which undoes its camera changes in the order it made them.
 */
#include "zones/BoxRotationCamera.h"

#include "core/GameController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "player/SetCamControl.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxRotationCamera);

void BoxRotationCamera::fields(eng::FieldVisitor& f) {
    f("cam", cam);
    f("boxCollider", boxCollider);
    f("rotationCam", rotationCam);
}

// Registered by name so it can be called from outside; that way in skips the player check and the
// log.
void BoxRotationCamera::methods(eng::MethodVisitor& m) { m("ChangeCam", this, &BoxRotationCamera::ChangeCam); }

void BoxRotationCamera::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    ChangeCam();
}

void BoxRotationCamera::ChangeCam() {
    if (rotationCam == RotationCam::CamRotationWhiteMap3) startRoutine(IeChangeCam());
}

namespace {
// Asked for again after the wait rather than kept, since the controller or its camera may be gone
// by then.
SetCamControl* playerLook() {
    GameController* gc = GameController::ins.get();
    return gc ? gc->playerCam() : nullptr;
}
}  // namespace

eng::Routine BoxRotationCamera::IeChangeCam() {
    if (eng::GameObject* c = cam.get()) c->setActive(true);
    // Not switched back on afterwards, so walking in triggers the look once.
    if (eng::BoxCollider* b = boxCollider.get()) b->setEnabled(false);
    if (SetCamControl* look = playerLook()) look->SetCamTargetFalse();
    co_await eng::waitSeconds(2);
    if (eng::GameObject* c = cam.get()) c->setActive(false);
    if (SetCamControl* look = playerLook()) look->SetCamTargetTrue();
}
