/*
 * Runs a creature that alternates timed crawling and looking phases and loses the map for a player
 * its detection box catches. MoveSnail and IdleAndMoveSnail loop over the same two phases in
 * opposite order, while onFrame separately watches the distance to the current goal. The two meet
 * in checkEndSnail, which keeps the loop from arming the box after the first goal. A catch ends
 * the loop through AttackSnail, then IeEndGame hands over to chained tween callbacks that finish
 * in LoseEnding::Lose.
 */
#include "monsters/MLSnailController.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/LoseEnding.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(MLSnailController);

void MLSnailController::fields(eng::FieldVisitor& f) {
    f("targetFollower", targetFollower);
    f("pathAgent", pathAgent);
    f("anim", anim);
    f("cameraShake", cameraShake);
    f("camSnail", camSnail);
    f("boxColliderSnail", boxColliderSnail);
    f("capsuleCollider", capsuleCollider);
    f("targetFirst", targetFirst);
    f("targetFinal", targetFinal);
    f("timeMove", timeMove);
    f("timeRotationEyes", timeRotationEyes);
    f("checkTargetFinal", checkTargetFinal);
    f("checkEndSnail", checkEndSnail);
}

void MLSnailController::methods(eng::MethodVisitor& m) {
    m("SetSnail", this, &MLSnailController::SetSnail);
    m("IdleSnail", this, &MLSnailController::IdleSnail);
    m("AttackSnail", this, &MLSnailController::AttackSnail);
    m("MoveSnail", this, &MLSnailController::MoveSnail);
    m("IdleAndMoveSnail", this, &MLSnailController::IdleAndMoveSnail);
    m("AnimAndSoundKill", this, &MLSnailController::AnimAndSoundKill);
}

void MLSnailController::setZone(bool on) {
    if (eng::BoxCollider* b = boxColliderSnail.get()) b->setEnabled(on);
}

bool MLSnailController::zoneLive() const {
    eng::BoxCollider* b = boxColliderSnail.get();
    return b && b->isActiveAndEnabled();
}

void MLSnailController::setMoving(bool on) {
    if (eng::NavMeshAgent* a = pathAgent.get()) a->isStopped = !on;
}

void MLSnailController::setBools(bool eyes, bool run) {
    if (eng::Animator* a = anim.get()) {
        a->setBool(PreConsts::ANIM_ROTATIONEYES, eyes);
        a->setBool(PreConsts::ANIM_RUN, run);
    }
}

void MLSnailController::onEnable() {
    checkEndSnail = false;
    SetSnail();
    IdleSnail();
}

// IeEndGame turns the capsule into a trigger, so a snail enabled again after a catch has to be
// made solid here.
void MLSnailController::SetSnail() {
    if (eng::DestinationFollower* f = targetFollower.get()) f->target = targetFirst.get();
    if (eng::CapsuleCollider* c = capsuleCollider.get()) c->isTrigger = false;
}

// Stopping the routines is what makes the rest last: a crawl loop left running would release the
// agent again at its next step. The voice is not touched here.
void MLSnailController::IdleSnail() {
    stopAllRoutines();
    setZone(false);
    setMoving(false);
    setBools(false, false);
}

void MLSnailController::onFrame() { CheckMoveEnd(); }

void MLSnailController::CheckMoveEnd() {
    eng::DestinationFollower* f = targetFollower.get();
    eng::Transform* t = f ? f->target.get() : nullptr;
    // Without a target there is nothing to reach. A distance of exactly kGoalReached counts as
    // arrival, 1.2 does not.
    if (!t || glm::distance(transform().position(), t->position()) > kGoalReached) return;
    AudioManager* audio = AudioManager::ins.get();
    if (checkTargetFinal) {
        IdleSnail();
        if (audio) audio->StopVoiceSnail();
        return;
    }
    if (audio) audio->StopVoiceSnail();
    // The crawl loop keeps running, so the snail goes on toward targetFinal with its box off.
    // Switching the box off alone would not hold, because movingPhase turns it on in each step
    // while checkEndSnail is false.
    checkEndSnail = true;
    setZone(false);
    f->target = targetFinal.get();
    checkTargetFinal = true;
}

// Counts whole steps of 0.7 + 0.3 seconds, so a timeMove of 2.5 gives three steps. The box stays
// on between steps: with the default 5 the player has 0.7 seconds of grace, then about 4.3 seconds
// of live box. A step that ends with the object inactive is not counted off.
eng::Routine MLSnailController::movingPhase() {
    float left = timeMove;
    while (left > 0) {
        setBools(false, true);
        setMoving(true);
        co_await eng::waitSeconds(0.7);
        if (!checkEndSnail) setZone(true);
        co_await eng::waitSeconds(0.3);
        if (gameObject().activeInHierarchy()) left -= 1;
    }
}

eng::Routine MLSnailController::lookingPhase() {
    float left = timeRotationEyes;
    while (left > 0) {
        setBools(true, true);
        // The crawl phase ends with its box still on; this is what lets the player move again.
        setZone(false);
        setMoving(false);
        co_await eng::waitSeconds(1);
        if (gameObject().activeInHierarchy()) left -= 1;
    }
}

eng::Routine MLSnailController::IeMoveSnail() {
    for (;;) {
        co_await movingPhase();
        co_await lookingPhase();
        // Phases of no length would otherwise spin without ever yielding.
        if (timeMove <= 0 && timeRotationEyes <= 0) co_await eng::nextFrame();
    }
}

eng::Routine MLSnailController::IeIdleAndMoveSnail() {
    for (;;) {
        co_await lookingPhase();
        co_await movingPhase();
        if (timeMove <= 0 && timeRotationEyes <= 0) co_await eng::nextFrame();
    }
}

void MLSnailController::MoveSnail() { startRoutine(IeMoveSnail()); }

void MLSnailController::IdleAndMoveSnail() { startRoutine(IeIdleAndMoveSnail()); }

void MLSnailController::onTriggerStay(eng::Collider& other) {
    // Only the detection box catches: once the body turns into a trigger for
    // the lunge it reports the player too, and must not catch a second time.
    if (!zoneLive() || !other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    PlayerMovement* p = other.gameObject().getComponent<PlayerMovement>();
    if (!p || !catches(p->move, p->isGrounded)) return;
    eng::Log::info("The snail caught the player");
    // This has to come before IeEndGame is started, because it stops all routines. It also turns
    // the box off, so the next contact fails the zoneLive test.
    AttackSnail();
    startRoutine(IeEndGame());
}

void MLSnailController::AttackSnail() {
    stopAllRoutines();
    if (AudioManager* a = AudioManager::ins.get()) a->StopVoiceSnail();
    setZone(false);
    setMoving(false);
    setBools(false, false);
}

void MLSnailController::AnimAndSoundKill() {
    if (eng::Animator* a = anim.get()) a->play(PreConsts::ANIM_ATTACK);
}

// Counted from the catch, the snail holds for 1.5 seconds, lunges for 1 and the screen fades for
// 1, so the loss comes after about 3.5 seconds. The attack animation starts at about 2, halfway
// through the lunge.
eng::Routine MLSnailController::IeEndGame() {
    GameController* gc = GameController::ins.get();
    PlayerMovement* player = gc ? gc->playerMovement.get() : nullptr;
    if (SetCamControl* cam = gc ? gc->playerCam() : nullptr) {
        cam->tempCamTarget = {0, 0};
        cam->applyView();
    }
    GamePlayUI* hud = UIManager::ins ? UIManager::ins->gamePlay.get() : nullptr;
    eng::GameObject* blocker = hud ? hud->panelNotClick.get() : nullptr;
    if (blocker) blocker->setActive(true);
    if (eng::FloatingJoystick* stick = hud ? hud->floatingJoystick.get() : nullptr) {
        stick->input = {0, 0};
        if (eng::RectTransform* bg = stick->background.get()) bg->gameObject().setActive(false);
        stick->setEnabled(false);
    }
    if (eng::CapsuleCollider* c = capsuleCollider.get()) c->isTrigger = true;
    co_await eng::waitSeconds(1.5);

    if (player)
        if (eng::DestinationFollower* f = targetFollower.get()) f->target = &player->transform();
    callLater(0.5, [this] { AnimAndSoundKill(); });
    // Worked out once, so the lunge does not follow a player who moves later. A player at (3, 0,
    // 40) gives (3, 0, 38); with no player the snail moves 2 back along z from its own place.
    const eng::Vec3 lunge = (player ? player->transform().position() : transform().position()) - eng::Vec3(0, 0, 2);
    eng::Ref<eng::GameObject> blockerRef(blocker);
    // The callbacks run a second or more later, so they carry Refs and check them again instead of
    // keeping raw pointers.
    eng::Ref<MLSnailController> self(this);
    world()
        .tweens()
        .move(transform(), lunge, 1)
        .setEase(eng::Ease::OutQuad)
        .setOwner(this)
        .onComplete([self, blockerRef] {
            MLSnailController* snail = self.get();
            if (!snail) return;
            eng::Image* img = blockerRef ? blockerRef->getComponent<eng::Image>() : nullptr;
            auto finish = [blockerRef] {
                if (eng::GameObject* b = blockerRef.get())
                    if (eng::Image* i = b->getComponent<eng::Image>()) i->color = {0, 0, 0, 0};
                LoseEnding::Lose(true);
            };
            if (!img) {
                // Without the blocker there is nothing to fade: the fade's second still passes.
                snail->world().tweens().delayedCall(snail, 1, finish);
                return;
            }
            eng::Ref<eng::Image> imgRef(img);
            snail->world()
                .tweens()
                .color(
                    *img, [imgRef] { return imgRef ? imgRef->color : eng::Color{0, 0, 0, 0}; },
                    [imgRef](const eng::Color& c) {
                        if (eng::Image* i = imgRef.get()) i->color = c;
                    },
                    {0, 0, 0, 1}, 1)
                .setEase(eng::Ease::InExpo)
                .setOwner(snail)
                .onComplete(finish);
        });
}
