/*
 * Runs the motions, sounds and lamp changes that using an object sets off. The hooks act at once
 * or start a routine, and most lead to a tween on the parts in animMove, with movePosition
 * choosing the axis or rotation and distanceMove its size. Where a routine moves parts after a
 * wait, it first disables the collider and lights the lamp, so the object cannot be hit again
 * while its motion is pending. The lift stands apart: it ties the player to its car and finishes
 * the map when the car arrives.
 */
#include "interaction/Items.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/LevelProgress.h"
#include "core/MapController.h"
#include "core/PreConsts.h"
#include "monsters/EnemyController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/FloatingJoystick.h"
#include "player/PlayerMovement.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(Items);

void Items::fields(eng::FieldVisitor& f) {
    f("typeItem", typeItem);
    f("typeButton", typeButton);
    f("statusItem", statusItem);
    f("movePosition", movePosition);
    f("gameItem", gameItem);
    f("checkTallybox", checkTallybox);
    f("speechItem", speechItem);
    f("setAciveObj", setAciveObj);
    f("setActiveCondition", setActiveCondition);
    f("pathObj", pathObj);
    f("controlEnemy", controlEnemy);
    f("changeColorElevator", changeColorElevator);
    f("textureBlack", textureBlack);
    f("textureGreen", textureGreen);
    f("textureRed", textureRed);
    f("defaultMaterial", defaultMaterial);
    f("material", material);
    f("greenMaterial", greenMaterial);
    f("animMove", animMove);
    f("animMoveObjClose", animMoveObjClose);
    f("boxCollider", boxCollider);
    f("arrowTutorials", arrowTutorials);
    f("arrowTutorialsKey", arrowTutorialsKey);
    f("objToys", objToys);
    f("adsObjToys", adsObjToys);
    f("animatorDoor", animatorDoor);
    f("distanceMove", distanceMove);
    f("timeMove", timeMove);
    f("delayOpenDoor", delayOpenDoor);
    f("delaySoundOpenDoor", delaySoundOpenDoor);
    f("canPickUp", canPickUp);
    f("map", map);
    f("posInsert", posInsert);
    f("id", id);
    f("color", color);
    f("colorCompleted", colorCompleted);
    f("sttMiniGame", sttMiniGame);
    f("checkMiniGame", checkMiniGame);
    f("tutorialMap1", tutorialMap1);
    f("setTextCondition", setTextCondition);
    f("buttonArrow", buttonArrow);
    f("haveKey", haveKey);
}

// These are pointers to members, so for the virtual ones a call by name on a subclass object runs
// that subclass's override.
void Items::methods(eng::MethodVisitor& m) {
    m("FlickerButton", this, &Items::FlickerButton);
    m("MoveDoor", this, &Items::MoveDoor);
    m("MoveDoorADS", this, &Items::MoveDoorADS);
    m("MoveObj", this, &Items::MoveObj);
    m("RotationObj", this, &Items::RotationObj);
    m("SetActiveObj", this, &Items::SetActiveObj);
    m("CheckSetActive", this, &Items::CheckSetActive);
    m("SetActiveButton1Map1", this, &Items::SetActiveButton1Map1);
    m("SetActiveButtonKey1Map1", this, &Items::SetActiveButtonKey1Map1);
    m("SetActiveButtonKey2Map1", this, &Items::SetActiveButtonKey2Map1);
    m("ReleaseEggsBirds", this, &Items::ReleaseEggsBirds);
    m("MiniGame1Map1", this, &Items::MiniGame1Map1);
    m("ClickButtonMovePath", this, &Items::ClickButtonMovePath);
    m("MoveWithSlide", this, &Items::MoveWithSlide);
    m("MoveElevator", this, &Items::MoveElevator);
    m("RotationDo", this, &Items::RotationDo);
    m("RotationY", this, &Items::RotationY);
    m("SetLampBlack", this, &Items::SetLampBlack);
}

void Items::onFirstFrame() {
    // A material of its own, so the colour puzzle recolours panel by panel.
    if (auto* r = getComponent<eng::MeshRenderer>())
        if (eng::Material* own = r->material(0)) {
            material.ptr = own;
            material.name = own->assetName();
        }
}

// ---- small steps ---------------------------------------------------------------

namespace {

AudioManager* audio() { return AudioManager::ins.get(); }
void playOther(const char* name) {
    if (AudioManager* a = audio()) a->PlayOther(name);
}

}  // namespace

// The sign is left to the caller. MOVEY with 3.284 gives {0, 3.284, 0}: MoveObj adds that and the
// part rises, while a single door leaf subtracts it and sinks.
eng::Vec3 Items::axisOffset() const {
    switch (movePosition) {
        case MovePosition::MOVEX: return {distanceMove, 0, 0};
        case MovePosition::MOVEY: return {0, distanceMove, 0};
        case MovePosition::MOVEZ: return {0, 0, distanceMove};
        default: return {0, 0, 0};
    }
}

void Items::disableCollider() {
    if (eng::BoxCollider* c = boxCollider.get()) c->setEnabled(false);
}

void Items::activateConditions(bool on) {
    for (auto& o : setActiveCondition)
        if (eng::GameObject* g = o.get()) g->setActive(on);
}

// The face is at index 1, so at least two materials are needed. The lamp setters do nothing on
// nullptr, which lets the motions below call them on items that have no lamp.
eng::Material* Items::lampMaterial() const {
    eng::MeshRenderer* r = changeColorElevator.get();
    return r && r->materialCount() > 1 ? r->material(1) : nullptr;
}

void Items::SetLampGreen(eng::Texture* green) {
    if (eng::Material* m = lampMaterial()) {
        m->setTexture(green);
        m->setEmissionColor(eng::Color::green());
    }
}

void Items::SetLampRed(eng::Texture* red) {
    if (eng::Material* m = lampMaterial()) {
        m->setTexture(red);
        m->setColor(eng::Color::red());
        m->setEmissionColor(eng::Color::red());
    }
}

void Items::SetLampBlack() {
    if (eng::Material* m = lampMaterial()) {
        m->setTexture(textureBlack.get());
        m->setEmissionColor(eng::Color::black());
    }
}

// ---- doors ---------------------------------------------------------------------

void Items::MoveDoor() { startRoutine(IeMoveDoor()); }

// With the default times the sound comes 0.5 seconds after the use, the motion starts at 1.5 and a
// sliding door is open at 3.0.
eng::Routine Items::IeMoveDoor() {
    // Done before the first wait, so a second use cannot start the door again. An item without
    // parts skips this, stays usable and just plays the sound.
    if (!animMove.empty()) {
        disableCollider();
        SetLampGreen();
        canPickUp = true;
    }
    CheckTallyBoxMoveAnim();
    co_await eng::waitSeconds(delaySoundOpenDoor);
    playOther(PreConsts::AUDIO_OPENDOOR);
    co_await eng::waitSeconds(delayOpenDoor);
    if (animMove.empty()) co_return;
    switch (movePosition) {
        case MovePosition::MOVEX:
        case MovePosition::MOVEY:
        case MovePosition::MOVEZ: {
            const eng::Vec3 o = axisOffset();
            MoveDo(o.x, o.y, o.z);
            break;
        }
        case MovePosition::ROTATIONY: RotationY(distanceMove); break;
        // NONE and MOVEOBJ end here: the sound has played, but nothing moves.
        default: break;
    }
}

// One leaf slides by minus the offset; two leaves part, the first by minus and the second by plus.
// With x = 2 and both leaves at 0, they end at -2 and 2. With no parts, or more than two, nothing
// moves.
void Items::MoveDo(float x, float y, float z) {
    canPickUp = true;
    const eng::Vec3 d{x, y, z};
    auto& tw = world().tweens();
    // The callbacks run later, so they hold a reference and check it instead of trusting `this` to
    // be alive.
    eng::Ref<Items> self(this);
    if (animMove.size() == 1) {
        eng::Transform* leaf = animMove[0].get();
        if (!leaf) return;
        tw.localMove(*leaf, leaf->localPosition() - d, timeMove).setOwner(this).onComplete([self] {
            Items* me = self.get();
            if (!me || !me->animatorDoor) return;
            // A single leaf rests for half a second before its animator is switched on; a pair
            // switches it on as soon as the second leaf lands.
            me->callLater(0.5, [self] {
                if (Items* it = self.get())
                    if (eng::Animator* a = it->animatorDoor.get()) a->setEnabled(true);
            });
        });
    } else if (animMove.size() == 2) {
        eng::Transform* a = animMove[0].get();
        eng::Transform* b = animMove[1].get();
        if (!a || !b) return;
        tw.localMove(*a, a->localPosition() - d, timeMove).setOwner(this);
        tw.localMove(*b, b->localPosition() + d, timeMove).setOwner(this).onComplete([self] {
            if (Items* it = self.get())
                if (eng::Animator* an = it->animatorDoor.get()) an->setEnabled(true);
        });
    }
}

// Turns the first part alone, unlike IERotationDo, which also turns a second one the opposite way.
void Items::RotationY(float y) {
    canPickUp = true;
    if (animMove.empty() || !animMove[0]) return;
    world().tweens().localRotate(*animMove[0], {0, y, 0}, timeMove).setOwner(this);
}

// Without parts, or with a mode that is not an axis, the routine is not started, so the collider,
// lamp and sound are left alone.
void Items::MoveObj() {
    if (animMove.empty()) return;
    CheckTallyBoxMoveAnim();
    if (movePosition == MovePosition::MOVEX || movePosition == MovePosition::MOVEY || movePosition == MovePosition::MOVEZ)
        startRoutine(IeMoveObj(axisOffset(), true));
}

// Takes its offset from the caller, so movePosition and distanceMove play no part, and the
// CheckTallyBoxMoveAnim hook is not called.
void Items::MoveP(float x, float y, float z) { startRoutine(IeMoveObj({x, y, z}, true)); }

// Unlike a door, the slide starts together with its sound: delayOpenDoor is not waited for. The
// offset is added, and `operated` decides what canPickUp becomes.
eng::Routine Items::IeMoveObj(eng::Vec3 offset, bool operated) {
    canPickUp = operated;
    disableCollider();
    SetLampGreen();
    co_await eng::waitSeconds(delaySoundOpenDoor);
    playOther(PreConsts::AUDIO_OPENROAD);
    if (animMove.empty() || !animMove[0]) co_return;
    eng::Transform& part = *animMove[0];
    // The road sound accompanies the slide and is cut when the part lands. The callback needs just
    // the audio manager, so it captures nothing of the item.
    world().tweens().localMove(part, part.localPosition() + offset, timeMove).setOwner(this).onComplete([] {
        if (AudioManager* a = audio()) a->StopOther(PreConsts::AUDIO_OPENROAD);
    });
}

// Opens at once, without the two delays of MoveDoor, and plays the sound even when there are no
// parts to move.
void Items::MoveDoorADS() {
    playOther(PreConsts::AUDIO_OPENDOOR);
    if (animMove.empty()) return;
    CheckTallyBoxMoveAnim();
    if (movePosition == MovePosition::MOVEX || movePosition == MovePosition::MOVEY || movePosition == MovePosition::MOVEZ) {
        const eng::Vec3 o = axisOffset();
        MoveDoADS(o.x, o.y, o.z);
    }
}

// Same directions as MoveDo, but the door animator is not switched on afterwards. The lamp and
// collider change even if no part can move.
void Items::MoveDoADS(float x, float y, float z) {
    CheckTallyBoxMoveAnim();
    canPickUp = true;
    SetLampGreen();
    disableCollider();
    const eng::Vec3 d{x, y, z};
    auto& tw = world().tweens();
    if (animMove.size() == 1 && animMove[0]) {
        tw.localMove(*animMove[0], animMove[0]->localPosition() - d, timeMove).setOwner(this);
    } else if (animMove.size() == 2 && animMove[0] && animMove[1]) {
        tw.localMove(*animMove[0], animMove[0]->localPosition() - d, timeMove).setOwner(this);
        tw.localMove(*animMove[1], animMove[1]->localPosition() + d, timeMove).setOwner(this);
    }
}

// The checked way in: it wants parts and the ROTATIONY mode, and calls the hook first. RotationDo
// starts the same routine with none of that.
void Items::RotationObj() {
    if (animMove.empty()) return;
    CheckTallyBoxMoveAnim();
    if (movePosition == MovePosition::ROTATIONY) startRoutine(IERotationDo());
}

void Items::RotationDo() { startRoutine(IERotationDo()); }

// The objects in setActiveCondition appear at the use, a fixed second before the turn; the door
// delay fields are not used. With distanceMove at 90, the first part is given 90 degrees and the
// second -90.
eng::Routine Items::IERotationDo() {
    disableCollider();
    activateConditions(true);
    SetLampGreen();
    canPickUp = true;
    co_await eng::waitSeconds(1);
    auto& tw = world().tweens();
    if (animMove.size() > 0 && animMove[0]) tw.localRotate(*animMove[0], {0, distanceMove, 0}, timeMove).setOwner(this);
    if (animMove.size() > 1 && animMove[1]) tw.localRotate(*animMove[1], {0, -distanceMove, 0}, timeMove).setOwner(this);
}

// For objects that reveal something without moving; disabling the collider makes it a single use.
void Items::SetActiveObj() {
    activateConditions(true);
    SetLampGreen();
    disableCollider();
}

// ---- the lift that ends a map ----------------------------------------------------

void Items::MoveElevator() {
    GameController* gc = GameController::ins.get();
    if (!gc || gc->loseGame) return;
    MapController* mc = gc->mapController.get();
    if (mc && mc->enemyController)
        if (auto* monster = mc->enemyController->getComponent<EnemyController>()) monster->isEndGame = true;
    // A missing lamp is logged as a setup error, but the lift still runs, since the lamp setters
    // accept having none.
    if (!lampMaterial())
        eng::Log::error("Items on \"" + gameObject().path() + "\": a lift needs changeColorElevator with a lamp material");
    SetLampGreen();
    GamePlayUI* ui = UIManager::ins ? UIManager::ins->gamePlay.get() : nullptr;
    if (ui)
        if (eng::FloatingJoystick* j = ui->floatingJoystick.get()) j->gameObject().setActive(false);
    // The UI may be gone when the delay is over, so it is held by reference and checked; the sound
    // does not depend on it.
    eng::Ref<GamePlayUI> uiRef(ui);
    callLater(2, [uiRef] {
        if (GamePlayUI* u = uiRef.get()) u->EndGame();
        playOther(PreConsts::AUDIO_MOVEELEVATOR);
    });
    if ((gc->numLevel == 0 || gc->numLevel == 2) && mc && mc->objEndGame) mc->objEndGame->setActive(true);
    // The car is what completes the map: without a first part the end screen still comes up, but
    // FinishMap is not reached from here.
    if (animMove.empty() || !animMove[0]) return;
    eng::Transform& car = *animMove[0];
    if (PlayerMovement* p = gc->playerMovement.get()) {
        // Parented before the tween starts, so the player goes down with the car.
        p->gameObject().setParent(&car.gameObject(), true);
        // The car sinks through the floor the player stood on: carried, not
        // walking, the player leaves the floor behind with the car.
        if (auto* c = p->controller.get()) c->setEnabled(false);
    }
    eng::Vec3 to = car.localPosition();
    to.y -= distanceMove;
    // The delay matches the two seconds above, and the trip takes four, so the map is finished six
    // seconds after the use. A positive distanceMove goes down: from y = 0 with 3.284 the car
    // stops at -3.284.
    world().tweens().localMove(car, to, 4).setDelay(2).setOwner(this).onComplete([] { LevelProgress::FinishMap(1); });
}
