/*
 * Wakes or rests the snail as the player walks through a pair of zones. onTriggerEnter chooses by
 * checkMoveSnail, and handOver then arms the paired zone and disarms this one, so the two take
 * turns. checkSetCam records that the camera shot has been shown, which sends later wakes down the
 * shorter way.
 */
#include "monsters/BoxCheckSnail.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/PreConsts.h"
#include "monsters/MLSnailController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "player/SetCamControl.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxCheckSnail);

void BoxCheckSnail::fields(eng::FieldVisitor& f) {
    f("boxSnail", boxSnail);
    f("camLookSnail", camLookSnail);
    f("boxColliderDT", boxColliderDT);
    f("mLSnail", mLSnail);
    f("checkMoveSnail", checkMoveSnail);
    f("checkSetCam", checkSetCam);
}

// Enabling the zone again makes the next wake show the camera shot once more.
void BoxCheckSnail::onEnable() { checkSetCam = false; }

void BoxCheckSnail::handOver() {
    if (eng::BoxCollider* next = boxColliderDT.get()) next->setEnabled(true);
    if (eng::BoxCollider* own = getComponent<eng::BoxCollider>()) own->setEnabled(false);
}

void BoxCheckSnail::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    MLSnailController* snail = mLSnail.get();
    AudioManager* audio = AudioManager::ins.get();
    // A rest zone stops the voice and returns here, before the PlayVoiceSnail call that both wake
    // paths share.
    if (!checkMoveSnail) {
        if (audio) audio->StopVoiceSnail();
        if (snail) snail->IdleSnail();
        handOver();
        return;
    }
    if (checkSetCam) {
        handOver();
        if (snail) snail->IdleAndMoveSnail();
    } else {
        startRoutine(IECheckActiveCam());
    }
    if (audio) audio->PlayVoiceSnail();
}

eng::Routine BoxCheckSnail::IECheckActiveCam() {
    // Set before the wait, so a wake during or after the shot does not start a second one.
    checkSetCam = true;
    if (eng::GameObject* c = camLookSnail.get()) c->setActive(true);
    GameController* gc = GameController::ins.get();
    if (SetCamControl* cam = gc ? gc->playerCam() : nullptr) cam->SetCamTargetFalse();
    handOver();
    if (MLSnailController* snail = mLSnail.get()) snail->MoveSnail();
    co_await eng::waitSeconds(2);
    if (eng::GameObject* c = camLookSnail.get()) c->setActive(false);
    // The controller is looked up again because it may have been destroyed or replaced during the
    // two seconds.
    if (SetCamControl* cam = gc && GameController::ins ? GameController::ins->playerCam() : nullptr)
        cam->SetCamTargetTrue();
}
