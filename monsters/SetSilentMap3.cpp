/*
 * A trigger for the player alone that either starts the Captain running at once or plays a timed
 * attack ending in a loss, as `animSilent` selects. The run branch finishes within the call, while
 * the attack goes on as a routine. References are checked one by one, so a missing one skips just
 * its own step.
 */
#include "monsters/SetSilentMap3.h"

#include "core/GameController.h"
#include "core/LoseEnding.h"
#include "core/PreConsts.h"
#include "monsters/SetCaptainQuill.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "player/SetCamControl.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(SetSilentMap3);

void SetSilentMap3::fields(eng::FieldVisitor& f) {
    f("anim", anim);
    f("animSilent", animSilent);
    f("cam", cam);
    f("audioCaptainQuill", audioCaptainQuill);
    f("eyesQuill", eyesQuill);
}

void SetSilentMap3::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    // Switching the box off makes the zone fire once; nothing in this class switches it on again.
    if (eng::BoxCollider* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
    if (animSilent == AnimSilent::AnimRun) {
        if (eng::Transform* e = eyesQuill.get()) SetCaptainQuill::runEyes(*e);
        if (eng::AudioSource* a = audioCaptainQuill.get()) a->setEnabled(true);
        if (eng::Animator* a = anim.get()) a->setBool(PreConsts::ANIM_RUN, true);
    } else {
        startRoutine(IEAttackSilent());
    }
}

eng::Routine SetSilentMap3::IEAttackSilent() {
    if (GameController* gc = GameController::ins.get())
        if (SetCamControl* c = gc->playerCam()) c->SetCamTargetFalse();
    // The view changes a full second before the attack flag is set, so the attack is seen from
    // this camera.
    if (eng::GameObject* c = cam.get()) c->setActive(true);
    co_await eng::waitSeconds(1);
    if (eng::Animator* a = anim.get()) a->setBool(PreConsts::ANIM_ATTACK, true);
    co_await eng::waitSeconds(2.5);
    // Reached even when the camera or animator is missing: the loss depends on the waits alone, 1
    // + 2.5 s.
    LoseEnding::Lose(false);
}
