/*
 * Finds what the player is looking at and carries out its use. Each late frame in the game casts a
 * ray from the middle of the view, stores a tagged hit in _selection and shows or hides the use
 * button. Shooting limits how often a use can happen, and Shoot picks the action from the item's
 * status and type. Pickups go through pickUpBookkeeping, toy doors through MoveItemCheckToys and
 * rewarded doors through ShowRewardsDoor. These share the key, item and toy counts kept in
 * GameController, GameManager and Prefs, and refresh the UI after changing them.
 */
#include "interaction/SelectionManager.h"

#include <algorithm>
#include <string>

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "interaction/Items.h"
#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/FixedTouchField.h"
#include "monsters/EnemyController.h"
#include "platform/physics/Rigidbody.h"
#include "services/ManagerAds.h"
#include "services/TallyEvents.h"
#include "zones/BoxColliderglass.h"
#include "ui/GamePlayUI.h"
#include "ui/TutorialController.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(SelectionManager);

void SelectionManager::fields(eng::FieldVisitor& f) {
    f("itemsTag", itemsTag);
    f("droneTag", droneTag);
    f("_selection", _selection);
    f("usePlayerBtn", usePlayerBtn);
    f("popupUse", popupUse);
    f("lookPad", lookPad);
    f("oldVector", oldVector);
    f("distanceRaycast", distanceRaycast);
    f("canDrop", canDrop);
}

// Both can be called by name. Shoot called this way skips the half-second wait that Shooting
// keeps.
void SelectionManager::methods(eng::MethodVisitor& m) {
    m("Shooting", this, &SelectionManager::Shooting);
    m("Shoot", this, &SelectionManager::Shoot);
}

void SelectionManager::onCreate() { ins = this; }

void SelectionManager::onDestroy() {
    // Clears the shared reference only while it still points here, so an instance created later
    // keeps its place when this one goes.
    if (ins.get() == this) ins.reset();
}

namespace {

// Gives null when the manager or its panel is absent, so callers test the result before use.
GamePlayUI* gamePlay() { return UIManager::ins ? UIManager::ins->gamePlay.get() : nullptr; }

void setActive(const eng::Ref<eng::GameObject>& r, bool on) {
    if (eng::GameObject* o = r.get()) o->setActive(on);
}

void playOther(const char* name) {
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(name);
}
void playAlong(const char* name) {
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOtherJumpAndMove(name);
}

// While this holds, the ray also accepts objects with droneTag, and ordinary items no longer bring
// up the use button outside the tutorial.
bool droneSteered(const GameController& gc) { return gc.droneControl && gc.droneControl->activeSelf(); }

// The player stands still and can only press use: stick and look released.
void freezeControls(GamePlayUI* ui) {
    if (!ui) return;
    if (eng::FloatingJoystick* j = ui->floatingJoystick.get()) j->resetInput();
}

// Maps a key id to its count entry. A negative id, or one equal to or above the table size, gives
// null: with 4 entries, ids 0 to 3 are valid.
NumberKey* keyEntry(GameController& gc, int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < gc.numberKeys.size() ? &gc.numberKeys[static_cast<size_t>(id)] : nullptr;
}
// The index is the number behind TypeItem, so the order of theNumberOfItems has to match that
// enum. Out of range gives null.
TheNumberOfItems* itemEntry(GameController& gc, int32_t kind) {
    return kind >= 0 && static_cast<size_t>(kind) < gc.theNumberOfItems.size()
               ? &gc.theNumberOfItems[static_cast<size_t>(kind)]
               : nullptr;
}
// An id without an entry counts as not held, so true also guarantees that keyEntry returns a
// usable pointer for the same id.
bool holdsKey(GameController& gc, int32_t id) {
    NumberKey* k = keyEntry(gc, id);
    return k && k->number > 0;
}

}  // namespace

// ---- targeting -------------------------------------------------------------------

void SelectionManager::onLateFrame() {
    GameController* gc = GameController::ins.get();
    if (!gc || !gc->inGame) return;
    // _selection also reads as null once its target has been destroyed, which takes the button
    // away with it.
    if (!_selection) setActive(usePlayerBtn, false);
    const bool popupUp = popupUse && popupUse->activeInHierarchy();
    // The selection is dropped each frame unless popupUse is showing, and the ray below must find
    // it again. While the popup is up, the last target stays selected even if the view moves off
    // it.
    if (!popupUp && _selection) {
        setActive(usePlayerBtn, false);
        _selection = nullptr;
    }
    eng::Camera* cam = camera_.get();
    // The camera is cached and looked up again only when it is gone or disabled. The brain belongs
    // to that camera, so the two are replaced together.
    if (!cam || !cam->isActiveAndEnabled()) {
        cam = eng::Camera::main(world());
        camera_ = cam;
        brain_ = cam ? cam->getComponent<eng::CameraBrain>() : nullptr;
    }
    // The ray leaves from where this frame's picture is taken: the look has
    // turned the view this frame, and the brain puts the camera on it.
    if (eng::CameraBrain* b = brain_.get()) b->applyPose();
    eng::RaycastHit hit;
    // Only the one returned hit is tested for tags, so a hit on an untagged collider selects
    // nothing. distanceRaycast limits the reach.
    if (cam && eng::PhysicsWorld::of(world()).raycast(cam->viewportPointToRay({0.5f, 0.5f}), distanceRaycast,
                                                       eng::kDefaultRaycastLayers, hit)) {
        eng::Transform& t = hit.collider->transform();
        eng::GameObject& obj = t.gameObject();
        if (obj.compareTag(itemsTag)) {
            _selection = &t;
            Items* item = obj.getComponent<Items>();
            // This repeats on each frame the tutorial key is in view while TUTORIAL is 0. The look
            // pad hidden here comes back in the KEY case of Shoot.
            if (item && item->checkTallybox == CheckTallybox::KEYTUTORIALS && Prefs::TUTORIAL == 0) {
                GamePlayUI* ui = gamePlay();
                if (ui) {
                    setActive(ui->popupTutorialUse, true);
                    freezeControls(ui);
                    // freezeControls resets only the joystick, so the pending look movement is
                    // cleared separately.
                    if (FixedTouchField* tf = ui->fixedTouchField.get()) tf->TouchDist = {0, 0};
                }
                setActive(lookPad, false);
                setActive(usePlayerBtn, true);
            }
            // A steered drone can still select an item here, but the button stays as it was.
            if (!droneSteered(*gc)) setActive(usePlayerBtn, true);
        } else if (obj.compareTag(droneTag) && droneSteered(*gc)) {
            _selection = &t;
            Shooting();
        }
    }
    // Uses whatever is selected at this point, including a target found by the ray just above.
    if (world().input().getKeyDown(eng::Key::H)) Shooting();
}

// ---- using -----------------------------------------------------------------------

void SelectionManager::Shooting() {
    // A true canDrop means the wait is still running, so the use is ignored. The wait starts even
    // when Shoot found nothing to act on.
    if (canDrop) return;
    Shoot();
    canDrop = true;
    startRoutine(IEShooting());
}

eng::Routine SelectionManager::IEShooting() {
    // The flag drops half a second after the use, and the next Shooting call then goes through.
    co_await eng::waitSeconds(0.5);
    canDrop = false;
}

void SelectionManager::Shoot() {
    // The target comes from _selection, not from an argument, so the caller has to leave it set
    // until this returns.
    eng::Transform* sel = _selection.get();
    if (!sel) return;
    eng::GameObject& obj = sel->gameObject();
    Items* item = obj.getComponent<Items>();
    // The item and a mesh renderer must sit on the selected object itself; a tagged object lacking
    // either one does nothing.
    if (!item || !obj.getComponent<eng::MeshRenderer>()) return;
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    GamePlayUI* ui = gamePlay();
    MapController* mc = gc->mapController.get();
    const int32_t kind = static_cast<int32_t>(item->typeItem);

    // The status picks the group of actions. Within it, PICK and RELEASE look at typeItem, while
    // ANIM and SETACTIVE look at typeButton. Combinations without a case do nothing.
    switch (item->statusItem) {
        case StatusItem::PICK:
            switch (item->typeItem) {
                case TypeItem::KEY: {
                    // The key id chooses the voice clip. Id 2 plays the orange card line with the
                    // pick-up sound beside it; an id outside 1 to 3 plays neither here.
                    const char* voice = item->id == 3   ? PreConsts::AUDIO_PICKKEY
                                        : item->id == 2 ? PreConsts::AUDIO_OrangeKeyCard
                                        : item->id == 1 ? PreConsts::AUDIO_PurpleKeyCard
                                                        : nullptr;
                    if (voice) {
                        playOther(voice);
                        playAlong(PreConsts::AUDIO_PICKKEY);
                    }
                    if (Prefs::TUTORIAL == 0) {
                        if (ui) setActive(ui->popupTutorialUse, false);
                        // Gives back the look pad that onLateFrame switched off for the tutorial
                        // key.
                        setActive(lookPad, true);
                    }
                    pickUpBookkeeping(*item, kind);
                    item->SpeechItemMap();
                    // Hidden last, so that the calls above still work on an active object.
                    obj.setActive(false);
                    break;
                }
                case TypeItem::EGGS:
                    playOther(PreConsts::AUDIO_PickEgg);
                    playAlong(PreConsts::AUDIO_PICKKEY);
                    pickUpBookkeeping(*item, kind);
                    obj.setActive(false);
                    break;
                case TypeItem::PHONE:
                    playOther(PreConsts::AUDIO_ClickPhone);
                    playAlong(PreConsts::AUDIO_PICKKEY);
                    item->activateConditions(true);
                    // Restarts the battery count: each BATTERIES pickup adds one to this same
                    // value.
                    Prefs::SAVE_DRONECONTROL = 0;
                    obj.setActive(false);
                    break;
                case TypeItem::BATTERIES: {
                    // Adds one and reads the new total in one step. Going from 1 to 2 plays the
                    // second battery line; from the third on there is no voice.
                    const int32_t n = (Prefs::SAVE_DRONECONTROL += 1);
                    if (n == 1 || n == 2) {
                        playOther(n == 1 ? PreConsts::AUDIO_FirstBattery : PreConsts::AUDIO_SecondBattery);
                        playAlong(PreConsts::AUDIO_PICKKEY);
                    }
                    // Batteries are the first map's mission item: like keys and
                    // eggs they fly to the counter and raise it, or the display
                    // (and the missing-item offer) would never see them.
                    pickUpBookkeeping(*item, kind);
                    if (ui) ui->SetActiveButtonDrone();
                    obj.setActive(false);
                    break;
                }
                case TypeItem::SWORD:
                    playOther(PreConsts::AUDIO_PickSword);
                    playAlong(PreConsts::AUDIO_PICKKEY);
                    obj.setActive(false);
                    // The WOOD case below refuses to cut while this is under 1.
                    if (mc) mc->numberSword = 1;
                    break;
                case TypeItem::PAPERMAP1:
                    playAlong(PreConsts::AUDIO_OPENPAPER);
                    // The paper is not hidden or counted, so it can be opened again.
                    if (ui) setActive(ui->paperMap1, true);
                    break;
                default: break;
            }
            break;

        case StatusItem::ANIM:
            switch (item->typeButton) {
                case TypeButton::ButtonNotKeyDoor:
                    playAlong(PreConsts::AUDIO_VoiceWow);
                    // The sound above plays on each use, even when canPickUp stops the door from
                    // moving.
                    if (item->canPickUp) break;
                    // A door with objToys is paid for in toys, so its opening depends on the saved
                    // toy total.
                    if (item->objToys)
                        MoveItemCheckToys(*item);
                    else
                        item->MoveDoor();
                    break;
                case TypeButton::ButtonKeyDoor:
                    if (item->canPickUp) break;
                    // This only reads the count. Without the key, the door stays shut and
                    // adsObjToys is shown.
                    if (!holdsKey(*gc, item->id)) {
                        playOther(PreConsts::AUDIO_NOTOPENDOORKEY);
                        setActive(item->adsObjToys, true);
                        break;
                    }
                    playAlong(PreConsts::AUDIO_OPENDOORKEY);
                    if (item->id == 0) {
                        playOther(PreConsts::AUDIO_FirstDoor);
                        playAlong(PreConsts::AUDIO_OPENDOORKEY);
                    }
                    // Such a door asks for both: the key was checked above, and MoveItemCheckToys
                    // now checks the toys.
                    if (item->objToys) {
                        MoveItemCheckToys(*item);
                    } else {
                        setActive(item->arrowTutorialsKey, false);
                        setActive(item->setAciveObj, false);
                        item->MoveDoor();
                        item->SpeechItemMap();
                    }
                    break;
                case TypeButton::ButtonMoveObj:
                    playOther(PreConsts::AUDIO_VoiceWow);
                    item->MoveObj();
                    break;
                case TypeButton::ButtonElevator:
                    playOther(PreConsts::AUDIO_OPENDOORNOTKEY);
                    item->MoveElevator();
                    for (auto& m : item->controlEnemy) {
                        EnemyController* monster = m.get();
                        if (!monster) continue;
                        // The path agent and the follower are separate components, so both are
                        // switched off to stop the monster being steered by either.
                        if (auto* a = monster->pathAgent.get()) a->setEnabled(false);
                        if (auto* f = monster->targetFollower.get()) f->setEnabled(false);
                    }
                    setActive(item->setAciveObj, false);
                    break;
                case TypeButton::ButtonRotation:
                    item->RotationObj();
                    playOther(PreConsts::AUDIO_OPENDOORNOTKEY);
                    break;
                case TypeButton::ButtonDoorAds: {
                    ManagerAds* ads = ManagerAds::ins.get();
                    if (!ads) break;
                    // With this flag set the reward is given at once and no ad is requested.
                    if (ads->checkNotShowAds) {
                        ShowRewardsDoor(*item);
                        break;
                    }
                    // The answer comes later: it acts on this door, wherever
                    // the player looks by then, and only if both still exist.
                    eng::Ref<Items> door(item);
                    eng::Ref<SelectionManager> self(this);
                    ads->ShowRewarded([door, self](bool watched) {
                        // An ad that was not watched to its reward leaves the door unchanged.
                        if (!watched) return;
                        if (SelectionManager* s = self.get())
                            if (Items* d = door.get()) s->ShowRewardsDoor(*d);
                    });
                    break;
                }
                default: break;
            }
            break;

        case StatusItem::RELEASE:
            switch (item->typeItem) {
                case TypeItem::SLIDEMAP1: item->MoveWithSlide(); break;
                case TypeItem::WOOD:
                    // A missing map controller is treated the same as having no sword.
                    if (!mc || mc->numberSword < 1) {
                        playOther(PreConsts::AUDIO_NOTOPENDOORKEY);
                        break;
                    }
                    playOther(PreConsts::AUDIO_CutWood);
                    obj.setActive(false);
                    if (auto* glass = obj.getComponent<BoxColliderglass>())
                        for (auto& r : glass->fragmentsGlass)
                            if (eng::Rigidbody* piece = r.get()) {
                                // A kinematic body does not react to forces, so this has to be
                                // cleared before the push.
                                piece->isKinematic = false;
                                piece->addForce({0, 0, -10});
                            }
                    break;
                case TypeItem::EGGS: item->ReleaseEggsBirds(); break;
                default: break;
            }
            break;

        case StatusItem::GAMECONDITION:
            if (item->gameItem == GameItem::MINIGAME1MAP1) {
                // The panel takes its step first, so the map's handler runs once the new colour
                // and solved state are in place.
                item->MiniGame1Map1();
                if (mc) mc->ChangeColorMap1(item->sttMiniGame);
            }
            break;

        case StatusItem::ITEMFUTILE: {
            playOther(PreConsts::AUDIO_COLLECTITEM);
            if (GameManager* gm = GameManager::ins.get()) gm->ItemFutile(item->id);
            world().destroy(&obj);
            TallyEvents::LogToyCollected(world(), item->id);
            setActive(usePlayerBtn, false);
            break;
        }

        case StatusItem::SETACTIVE:
            switch (item->typeButton) {
                case TypeButton::ButtonKeyDoor:
                    if (holdsKey(*gc, item->id)) {
                        // Spending a key lowers two counts, the item tally at entry 0 and the one
                        // for this id. Lowering only one would make the later checks disagree,
                        // since holdsKey reads the id count and ShowRewardsDoor reads entry 0.
                        if (TheNumberOfItems* e = itemEntry(*gc, 0)) e->number -= 1;
                        keyEntry(*gc, item->id)->number -= 1;
                        item->SetActiveObj();
                        if (ui) ui->UpdateKeyRight();
                        playOther(PreConsts::AUDIO_OPENDOORKEY);
                    } else {
                        playOther(PreConsts::AUDIO_NOTOPENDOORKEY);
                    }
                    break;
                case TypeButton::ButtonACTIVEMINIGAME1:
                    if (!holdsKey(*gc, item->id)) {
                        playOther(PreConsts::AUDIO_NOTOPENDOORKEY);
                    } else {
                        item->CheckTallyBoxMoveAnim();
                        if (TheNumberOfItems* e = itemEntry(*gc, 0)) e->number -= 1;
                        // No null test is needed, because holdsKey returned true for this id.
                        keyEntry(*gc, item->id)->number -= 1;
                        if (ui) ui->UpdateKeyRight();
                        item->disableCollider();
                        item->SetLampGreen();
                        setActive(item->arrowTutorials, false);
                        // The colour panels wake up.
                        for (auto& o : item->setActiveCondition) {
                            Items* panel = o ? o->getComponent<Items>() : nullptr;
                            if (!panel) continue;
                            // The ray in onLateFrame needs an enabled collider to hit, so this is
                            // what lets the player select the panel.
                            if (auto* c = panel->boxCollider.get()) c->setEnabled(true);
                            if (eng::Material* lamp = panel->lampMaterial()) lamp->setEmissionColor(eng::Color::white());
                        }
                        playOther(PreConsts::AUDIO_OPENDOORKEY);
                    }
                    item->canPickUp = true;
                    break;
                case TypeButton::ButtonActiveButton1Map1: item->SetActiveButton1Map1(); break;
                case TypeButton::ButtonActiveButtonKey1Map1: item->SetActiveButtonKey1Map1(); break;
                case TypeButton::ButtonActiveButtonKey2Map1: item->SetActiveButtonKey2Map1(); break;
                case TypeButton::ButtonMovePath: item->ClickButtonMovePath(); break;
                default: break;
            }
            break;

        default: break;
    }
}

// Expects a live GameController, which Shoot has checked, since the counts are reached through it
// without another test. It does not hide the object; the caller does that afterwards.
void SelectionManager::pickUpBookkeeping(Items& item, int32_t kind) {
    GameController* gc = GameController::ins.get();
    GamePlayUI* ui = gamePlay();
    item.CheckTallyBoxPickUp();
    // The tally goes up before the UI calls, so they run with the new count in place.
    if (TheNumberOfItems* e = itemEntry(*gc, kind)) e->number += 1;
    if (ui) ui->ControlItemPickUp(kind);
    if (item.typeItem == TypeItem::KEY) {
        setActive(item.setAciveObj, false);
        setActive(item.arrowTutorialsKey, false);
        if (Prefs::TUTORIAL == 0) {
            playOther(PreConsts::AUDIO_FirstKeyCard);
            playAlong(PreConsts::AUDIO_PICKKEY);
            if (ui) setActive(ui->popupTutorialUse, false);
            freezeControls(ui);
            // The tutorial key is about to vanish, so its button goes now and not on a later
            // frame.
            setActive(usePlayerBtn, false);
            TallyEvents::LogKeyPickedUp(world());
        }
        item.activateConditions(true);
        // For a Key this can start the camera cut-away on the map controller.
        item.CheckSetActive();
        // A key without an entry is still taken and tallied by kind, but holdsKey stays false for
        // its id, so the error names the object to correct.
        if (NumberKey* k = keyEntry(*gc, item.id))
            k->number += 1;
        else
            eng::Log::error("Items on \"" + item.gameObject().path() + "\": key id " + std::to_string(item.id) +
                            " has no entry in the key table (" + std::to_string(gc->numberKeys.size()) + " entries)");
        if (ui) ui->UpdateKeyRight();
    } else {
        setActive(item.setAciveObj, false);
        // Items other than keys have no count per id, so only the display for their kind is
        // refreshed.
        if (ui) ui->UpdateItemRight(kind);
    }
}

// ---- toy doors -------------------------------------------------------------------

int32_t SelectionManager::takeToys(std::vector<SaveItemFutile>& kinds, int32_t cost) {
    int32_t taken = 0;
    // A cost of zero or less takes nothing; without this test the loop would remove one toy first.
    if (taken >= cost) return taken;
    for (SaveItemFutile& k : kinds) {
        for (int pass = 0; pass < 2; ++pass) {
            if (k.number >= 1) {
                k.number -= 1;
                taken += 1;
            }
            if (taken >= cost) return taken;
        }
    }
    return taken;
}

// Fills kinds in order, up to two of each, until count toys are given. Three empty kinds with
// count 3 end as 2, 1, 0. When the kinds are full it returns fewer than asked.
int32_t SelectionManager::grantToys(std::vector<SaveItemFutile>& kinds, int32_t count) {
    int32_t granted = 0;
    if (granted >= count) return granted;
    for (SaveItemFutile& k : kinds) {
        if (k.number <= 0) {
            k.number += 1;
            granted += 1;
        }
        if (granted >= count) return granted;
        // Runs after the step above, so an empty kind can receive both of its toys before the next
        // kind gets one.
        if (k.number <= 1) {
            k.number += 1;
            granted += 1;
        }
        if (granted >= count) return granted;
    }
    return granted;
}

// Sets toy icons and counts from the tallies: every kind, or only the empty
// ones; held kinds turn white when asked.
void SelectionManager::refreshToyRow(bool onlyEmpty, bool whiteWhenHeld) {
    GameManager* gm = GameManager::ins.get();
    GamePlayUI* ui = gamePlay();
    if (!gm || !ui) return;
    for (size_t i = 0; i < gm->dataItemFutile.size(); ++i) {
        const int32_t n = gm->dataItemFutile[i].number;
        if (onlyEmpty && n > 0) continue;
        // One index links the tallies, icons and texts. A UI list shorter than the tallies leaves
        // the extra kinds undrawn.
        eng::Image* icon = i < ui->itemFutile.size() ? ui->itemFutile[i].get() : nullptr;
        eng::Text* text = i < ui->txtItemFutile.size() ? ui->txtItemFutile[i].get() : nullptr;
        if (icon) {
            // Empty kinds turn grey whatever the flags say. A held kind keeps its present colour
            // unless whiteWhenHeld is set.
            if (n <= 0)
                icon->color = eng::Color::grey();
            else if (whiteWhenHeld)
                icon->color = eng::Color::white();
        }
        if (text) text->setText(std::to_string(n));
    }
}

void SelectionManager::MoveItemCheckToys(Items& item) {
    GameController* gc = GameController::ins.get();
    MapController* mc = gc ? gc->mapController.get() : nullptr;
    if (!mc) return;
    // toysMax is the price of the door. With a price of 4, a saved total of 3 shows adsObjToys and
    // changes nothing else, while 5 opens the door and leaves 1.
    if (Prefs::SAVE_TOYS < mc->toysMax) {
        setActive(item.adsObjToys, true);
        return;
    }
    setActive(item.objToys, false);
    Prefs::SAVE_TOYS = Prefs::SAVE_TOYS - mc->toysMax;
    item.MoveDoor();
    // The saved total and the tallies per kind are stored apart, so the price is charged to each
    // of them.
    if (GameManager* gm = GameManager::ins.get()) takeToys(gm->dataItemFutile, mc->toysMax);
    refreshToyRow(true, false);
}

void SelectionManager::ShowRewardsDoor(Items& item) {
    // Tested here because an ad's answer can arrive well after the request, when the door's state
    // may have changed.
    if (item.canPickUp) return;
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    GameManager* gm = GameManager::ins.get();
    MapController* mc = gc->mapController.get();
    TheNumberOfItems* entry0 = itemEntry(*gc, 0);
    // Entry 0 is the tally that the SETACTIVE key cases lower when a key is used.
    const bool keyHeld = entry0 && entry0->number >= 1;
    if (item.objToys) {
        // The door opens right away if it needs no key or a key is held. The toys are then
        // cleared, both per kind and in the saved total.
        if (!item.haveKey || keyHeld) {
            item.MoveDoor();
            if (gm)
                for (auto& k : gm->dataItemFutile) k.number = 0;
            refreshToyRow(false, false);
            Prefs::SAVE_TOYS = 0;
            setActive(item.objToys, false);
            item.gameObject().setActive(false);
        } else {
            // With the key still missing, the reward is the toys and the door does not move. The
            // saved total is set to exactly the price, so the toy check in MoveItemCheckToys can
            // pass later.
            const int32_t toysMax = mc ? mc->toysMax : 0;
            if (gm) {
                // Emptied first because grantToys tops up existing counts; starting from zero
                // makes the new tallies depend on toysMax alone.
                for (auto& k : gm->dataItemFutile) k.number = 0;
                refreshToyRow(false, false);
                grantToys(gm->dataItemFutile, toysMax);
            }
            Prefs::SAVE_TOYS = toysMax;
            // The earlier refresh turned the icons grey, so this one whitens the kinds just
            // granted and writes their counts.
            refreshToyRow(false, true);
            if (mc && mc->toys)
                if (eng::Text* t = mc->toys->getComponentInChildren<eng::Text>())
                    t->setText(std::to_string(Prefs::SAVE_TOYS.get()) + "/" + std::to_string(toysMax) + "Toys");
            // Builds a label such as "3/3Toys" when toysMax is 3.
            item.gameObject().setActive(false);
        }
        return;
    }
    if (item.tutorialMap1) {
        if (TutorialController* t = TutorialController::ins.get()) t->vtTutorial = 3;
        if (item.arrowTutorials)
            if (Items* arrow = item.arrowTutorials->getComponent<Items>()) arrow->tutorialMap1 = true;
    }
    item.activateConditions(false);
    gc->showRewards = true;
    if (GamePlayUI* ui = gamePlay()) ui->UpdateTextConditionNone();
    // Both key counts are set to zero here, not lowered by one as in the SETACTIVE cases.
    if (entry0) entry0->number = 0;
    if (NumberKey* k = keyEntry(*gc, item.id)) k->number = 0;
    item.MoveDoorADS();
    // Hidden after MoveDoorADS, so that call still starts on an active object.
    item.gameObject().setActive(false);
}
