/*
 * Runs wall buttons and key-card readers on top of Items, whose version of each action runs first.
 * Reader actions check keyHeld() before they change anything here. The first reader and the path
 * button both start IEMoveChair1(), which begins a three-stage chair ride: each stage's tween
 * calls the next on completion, and stage2() also releases the birds to chase the player. The
 * handles sequence, sequence1 and sequence2 guard against starting a stage twice, so a new ride
 * must clear them first.
 */
#include "interaction/ButtonDoor.h"

#include <string>

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/MapController.h"
#include "core/PreConsts.h"
#include "monsters/EnemyController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerMovement.h"

ENG_REGISTER_COMPONENT(ButtonDoor);

void ButtonDoor::fields(eng::FieldVisitor& f) {
    Items::fields(f);
    f("colorButtonDoorKey", colorButtonDoorKey);
    f("materialButtonDoorKey", materialButtonDoorKey);
    f("changeColorObjs", changeColorObjs);
    f("changColorObj", changColorObj);
    f("canPickButton2", canPickButton2);
    f("canPickButton1", canPickButton1);
    f("doorKey", doorKey);
    f("buttonMap2", buttonMap2);
    f("elevator", elevator);
    f("moveBirds", moveBirds);
    f("posMoveChair", posMoveChair);
    f("posMoveChairEnd", posMoveChairEnd);
    f("birds", birds);
    f("posMoveBirds", posMoveBirds);
    f("parentBirds", parentBirds);
}

void ButtonDoor::methods(eng::MethodVisitor& m) {
    Items::methods(m);
    m("StopScalingAnimation", this, &ButtonDoor::StopScalingAnimation);
    m("StopScalingAnimation1", this, &ButtonDoor::StopScalingAnimation1);
    m("StopScalingAnimation2", this, &ButtonDoor::StopScalingAnimation2);
}

namespace {

void playOther(const char* name) {
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(name);
}

}  // namespace

// Does not call the Items version. A reader or door marked doorKey is tinted with
// colorButtonDoorKey[id], so id 2 needs at least three colours; a bad id is logged and the colour
// left alone.
void ButtonDoor::onFirstFrame() {
    eng::MeshRenderer* r = getComponent<eng::MeshRenderer>();
    if (doorKey && r) {
        if (id < 0 || static_cast<size_t>(id) >= colorButtonDoorKey.size()) {
            eng::Log::error("ButtonDoor on \"" + gameObject().path() + "\": colorButtonDoorKey has no entry " +
                            std::to_string(id));
        } else if (eng::Material* m = r->material(0)) {
            materialButtonDoorKey.ptr = m;
            materialButtonDoorKey.name = m->assetName();
            m->setColor(colorButtonDoorKey[static_cast<size_t>(id)]);
            m->setEmissionColor(colorButtonDoorKey[static_cast<size_t>(id)]);
        }
    }
    // Slot 1 exists only with two or more materials; otherwise the inherited material stays as it
    // was.
    if (buttonMap2 && r && r->materialCount() > 1)
        if (eng::Material* m = r->material(1)) {
            material.ptr = m;
            material.name = m->assetName();
        }
    FlickerButton();
}

// A missing controller, a negative id or an id past the end of numberKeys all count as no key. The
// count is only read, so checking does not use the key up.
bool ButtonDoor::keyHeld() const {
    GameController* gc = GameController::ins.get();
    return gc && id >= 0 && static_cast<size_t>(id) < gc->numberKeys.size() &&
           gc->numberKeys[static_cast<size_t>(id)].number > 0;
}

// The other buttons' lamps take this button's textures, not their own.
void ButtonDoor::MoveObj() {
    Items::MoveObj();
    if (ButtonDoor* b = changColorObj.get()) b->SetLampGreen(textureGreen.get());
    for (auto& r : changeColorObjs)
        if (ButtonDoor* b = r.get())
            if (eng::Material* lamp = b->lampMaterial()) {
                lamp->setTexture(textureRed.get());
                lamp->setEmissionColor(eng::Color::red());
            }
    if (ButtonDoor* b = canPickButton1.get()) b->canPickUp = true;
    // Locking comes after unlocking, so a button named in both canPickButton1 and canPickButton2
    // ends up locked.
    for (auto& r : canPickButton2)
        if (ButtonDoor* b = r.get()) b->canPickUp = false;
}

namespace {

// Wakes the next button: its collider on and its lamp red.
void wakeNext(const eng::Ref<eng::GameObject>& next) {
    eng::GameObject* o = next.get();
    if (!o) return;
    if (auto* c = o->getComponent<eng::BoxCollider>()) c->setEnabled(true);
    if (Items* it = o->getComponent<Items>()) it->SetLampRed();
}

}  // namespace

// Needs no key, unlike the two readers below.
void ButtonDoor::SetActiveButton1Map1() {
    Items::SetActiveButton1Map1();
    playOther(PreConsts::AUDIO_VoiceWow);
    disableCollider();
    activateConditions(true);
    wakeNext(setAciveObj);
    SetLampGreen();
    if (elevator) playOther(PreConsts::AUDIO_MOVEELEVATOR);
}

void ButtonDoor::SetActiveButtonKey1Map1() {
    Items::SetActiveButtonKey1Map1();
    // A refusal returns before disableCollider(), so the reader can be tried again once the key is
    // held.
    if (!keyHeld()) {
        playOther(PreConsts::AUDIO_NOTOPENDOORKEY);
        return;
    }
    playOther(PreConsts::AUDIO_BirdAppear);
    disableCollider();
    activateConditions(false);
    wakeNext(setAciveObj);
    if (eng::GameObject* b = birds.get()) b->setActive(true);
    SetLampGreen();
    startRoutine(IEMoveChair1());
}

void ButtonDoor::SetActiveButtonKey2Map1() {
    Items::SetActiveButtonKey2Map1();
    if (!keyHeld()) {
        playOther(PreConsts::AUDIO_NOTOPENDOORKEY);
        return;
    }
    playOther(PreConsts::AUDIO_DieBird);
    GameController* gc = GameController::ins.get();
    MapController* mc = gc ? gc->mapController.get() : nullptr;
    // Tells SavePosItem::restoreKeyCardSwitch() to leave this switch alone when the map is next
    // restored.
    if (mc) mc->checkKeyCard = true;
    disableCollider();
    SetLampGreen();
    if (eng::GameObject* o = setAciveObj.get()) o->setActive(true);
    // The monster is switched off, not destroyed, so the reference in MapController stays usable.
    if (mc)
        if (eng::GameObject* monster = mc->enemyController.get()) monster->setActive(false);
}

// The key check for this button is inside IEMoveChair1().
void ButtonDoor::ClickButtonMovePath() {
    Items::ClickButtonMovePath();
    startRoutine(IEMoveChair1());
}

// ---- the chair ride ----------------------------------------------------------------

std::string ButtonDoor::freshId() {
    // One counter serves all buttons. An address can be reused after a button is destroyed, so the
    // number is what keeps an old ride's id from matching a new one.
    static uint64_t next = 0;
    return "chair:" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ":" + std::to_string(++next);
}

// Kills the first stage by its id, if one was ever given, and empties the handle so that
// IEMoveChair1() may start it again.
void ButtonDoor::StopScalingAnimation() {
    if (!uid.empty()) world().tweens().killById(uid);
    sequence = {};
}
void ButtonDoor::StopScalingAnimation1() {
    if (!uid1.empty()) world().tweens().killById(uid1);
    sequence1 = {};
}
void ButtonDoor::StopScalingAnimation2() {
    if (!uid2.empty()) world().tweens().killById(uid2);
    sequence2 = {};
}

eng::Routine ButtonDoor::IEMoveChair1() {
    if (!keyHeld()) {
        playOther(PreConsts::AUDIO_NOTOPENDOORKEY);
        co_return;
    }
    // All three stages are stopped, whichever is running, so that two tweens never pull the chair
    // at once and every stage's guard is open again.
    StopScalingAnimation();
    StopScalingAnimation1();
    StopScalingAnimation2();
    if (!birds)
        if (AudioManager* a = AudioManager::ins.get()) {
            a->StopOther(PreConsts::AUDIO_MovingChair);
            a->PlayOther(PreConsts::AUDIO_MovingChair);
        }
    playOther(PreConsts::AUDIO_OPENDOORNOTKEY);
    if (eng::GameObject* b = birds.get()) b->setActive(true);
    eng::Transform* chair = animMove.empty() ? nullptr : animMove[0].get();
    // The sounds and the birds come before this check, so a button without a chair or a path still
    // triggers them.
    if (!chair || posMoveChair.empty()) co_return;
    if (!sequence) {
        // An earlier ride may have left the chair elsewhere; the path starts from its first point.
        chair->setLocalPosition(posMoveChair[0]);
        // The callback holds a Ref instead of a bare this, and skips stage2() if the button is
        // gone when the path ends.
        eng::Ref<ButtonDoor> self(this);
        uid = freshId();
        sequence = world().tweens().localPath(*chair, posMoveChair, 15).setEase(eng::Ease::InQuad).setOwner(this).setId(uid)
                       .onComplete([self] {
                           if (ButtonDoor* me = self.get()) me->stage2();
                       });
    }
    co_await eng::nextFrame();
}

void ButtonDoor::stage2() {
    GameController* gc = GameController::ins.get();
    if (eng::GameObject* b = birds.get()) {
        // The jump target below is a local position, so the birds must change parent before the
        // jump starts.
        b->setParent(parentBirds ? &parentBirds->gameObject() : nullptr, true);
        EnemyController* monster = b->getComponent<EnemyController>();
        eng::Animator* anim = monster && monster->anim ? monster->anim.get() : b->getComponentInChildren<eng::Animator>(true);
        if (anim) anim->setBool(PreConsts::ANIM_JUMP, true);
        eng::Ref<eng::GameObject> birdsRef(b);
        eng::Ref<PlayerMovement> player(gc ? gc->playerMovement.get() : nullptr);
        // This tween gets no id, so the StopScalingAnimation methods do not reach it.
        world().tweens().localJump(b->transform(), {-0.935095f, -0.004600003f, -3.9249f}, 0.1f, 1, 1)
            .setEase(eng::Ease::InQuad)
            .setOwner(this)
            .onComplete([birdsRef, player] {
                eng::GameObject* bo = birdsRef.get();
                if (!bo) return;
                // The birds chase the player from here.
                EnemyController* ec = bo->getComponent<EnemyController>();
                // Prefers the parts named by the EnemyController and falls back to components on
                // the birds' own object. Enabling them undoes the parking done by
                // SavePosItem::restoreFlock().
                eng::NavMeshAgent* agent = ec && ec->pathAgent ? ec->pathAgent.get() : bo->getComponent<eng::NavMeshAgent>();
                eng::DestinationFollower* follower =
                    ec && ec->targetFollower ? ec->targetFollower.get() : bo->getComponent<eng::DestinationFollower>();
                if (ec) {
                    ec->setEnabled(true);
                    ec->monsterName = MonsterName::CHASE;
                    ec->monsterType = MonsterType::BIRDS;
                }
                if (agent) {
                    agent->setEnabled(true);
                    agent->speed = 3;
                }
                if (follower) {
                    follower->setEnabled(true);
                    if (PlayerMovement* p = player.get()) follower->target = &p->transform();
                }
            });
    }
    // The chair does not wait for the jump; its second stage starts in this same call, and also
    // runs when there are no birds.
    eng::Transform* chair = animMove.empty() ? nullptr : animMove[0].get();
    if (!chair || posMoveChairEnd.empty()) return;
    if (!sequence1) {
        eng::Ref<ButtonDoor> self(this);
        uid1 = freshId();
        // Brings the chair to the point where the last path begins: with end points A, B, C this
        // stage moves to A and stage3() follows A, B, C.
        sequence1 = world().tweens().localMove(*chair, posMoveChairEnd[0], 3).setEase(eng::Ease::Linear).setOwner(this)
                        .setId(uid1).onComplete([self] {
                            if (ButtonDoor* me = self.get()) me->stage3();
                        });
    }
}

// The last stage has no completion callback, so the ride ends here. Its handle stays set until
// StopScalingAnimation2() clears it.
void ButtonDoor::stage3() {
    eng::Transform* chair = animMove.empty() ? nullptr : animMove[0].get();
    if (!chair || posMoveChairEnd.empty()) return;
    if (!sequence2) {
        uid2 = freshId();
        sequence2 = world().tweens().localPath(*chair, posMoveChairEnd, 7).setEase(eng::Ease::Linear).setOwner(this).setId(uid2);
    }
}
