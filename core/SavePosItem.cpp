/*
 * Puts one first-map object, objTransform, back to its starting state. On enable, nameItem picks
 * the restore routine: the flock is parked and switched off, the key-card switch is re-armed, and
 * the birds' button is locked. The key-card case ends in a short routine that hands the switch its
 * monster later. The shared state is MapController::ins, which supplies the flock's parent, the
 * checkKeyCard flag and the current monster.
 */
#include "core/SavePosItem.h"

#include "core/MapController.h"
#include "interaction/ButtonDoor.h"
#include "monsters/EnemyController.h"
#include "interaction/Items.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Methods.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

ENG_REGISTER_COMPONENT(SavePosItem);

void SavePosItem::methods(eng::MethodVisitor& m) {
    m("Pos", this, &SavePosItem::Pos);
    m("Rot", this, &SavePosItem::Rot);
    m("DisplayAndHide", this, &SavePosItem::DisplayAndHide);
}

void SavePosItem::Pos() {
    if (eng::Transform* t = objTransform.get()) t->setLocalPosition(localPos);
}

void SavePosItem::Rot() {
    if (eng::Transform* t = objTransform.get()) t->setLocalEulerAngles(localRot);
}

void SavePosItem::DisplayAndHide(bool stage) {
    if (eng::Transform* t = objTransform.get()) t->gameObject().setActive(stage);
}

// The road piece is placed here, once; its case in onEnable() does nothing, so enabling it again
// does not move it.
void SavePosItem::onFirstFrame() {
    if (nameItem == Item::ROADMAP1) Pos();
}

void SavePosItem::onEnable() {
    // The restore routines use objTransform without checking it, so a null one must stop here.
    if (!objTransform) {
        eng::Log::error("SavePosItem on \"" + gameObject().path() + "\": objTransform is not set");
        return;
    }
    switch (nameItem) {
        case Item::BIRDSMAP1: restoreFlock(); break;
        case Item::KEYCARDMAP1: restoreKeyCardSwitch(); break;
        case Item::BUTTONBIRDSMAP1: restoreBirdsButton(); break;
        case Item::ROADMAP1: break;
    }
}

void SavePosItem::restoreFlock() {
    // Without a MapController the parentBirds set in the scene data is kept; if that is null too,
    // the flock keeps its present parent.
    if (MapController* mc = MapController::ins.get()) parentBirds = mc->parentBirds;
    if (eng::Transform* parent = parentBirds.get()) objTransform->gameObject().setParent(&parent->gameObject(), false);
    // localPos is relative to the parent, so this has to follow the reparenting.
    Pos();
    // Calm and still until the map's buttons set it going again.
    EnemyController* flock = objTransform->gameObject().getComponent<EnemyController>();
    if (!flock) {
        eng::Log::error("SavePosItem on \"" + gameObject().path() + "\": the bird flock has no EnemyController");
        return;
    }
    if (eng::GameObject* g = flock->birdsAttack.get()) g->setActive(false);
    if (eng::GameObject* g = flock->birdsNormal.get()) g->setActive(true);
    eng::DestinationFollower* follower = flock->targetFollower.get();
    // Following itself leaves the flock nowhere to go; ButtonDoor::stage2() later swaps in the
    // player and a speed of 3.
    if (follower) follower->target = objTransform;
    eng::NavMeshAgent* agent = flock->pathAgent.get();
    if (agent) agent->speed = 0;
    flock->setEnabled(false);
    if (follower) follower->setEnabled(false);
    if (agent) agent->setEnabled(false);
}

void SavePosItem::restoreKeyCardSwitch() {
    MapController* mc = MapController::ins.get();
    // ButtonDoor::SetActiveButtonKey2Map1() sets this flag, and from then on the used switch keeps
    // its state.
    if (mc && mc->checkKeyCard) return;
    Items* items = objTransform->gameObject().getComponent<Items>();
    if (!items) {
        eng::Log::error("SavePosItem on \"" + gameObject().path() + "\": the key-card switch has no Items");
        return;
    }
    items->canPickUp = false;
    if (eng::BoxCollider* box = items->boxCollider.get()) box->setEnabled(true);
    items->SetLampRed();
    startRoutine(IeSetBirds());
}

eng::Routine SavePosItem::IeSetBirds() {
    co_await eng::waitSeconds(kBirdsDelay);
    // Looked up after the wait, not before it, so the door gets the monster that exists by then;
    // objTransform may have gone meanwhile and is checked again.
    MapController* mc = MapController::ins.get();
    ButtonDoor* door = objTransform ? objTransform->gameObject().getComponent<ButtonDoor>() : nullptr;
    if (mc && door) door->birds = mc->enemyController;
}

void SavePosItem::restoreBirdsButton() {
    Items* items = objTransform->gameObject().getComponent<Items>();
    if (!items) {
        eng::Log::error("SavePosItem on \"" + gameObject().path() + "\": the birds' button has no Items");
        return;
    }
    // Locked and dark, with no collider to hit.
    items->canPickUp = false;
    if (eng::BoxCollider* box = items->boxCollider.get()) box->setEnabled(false);
    items->SetLampBlack();
}
