/*
 * Runs the screen shown during play: enabling it sets up sound, controls and panels, and disabling
 * it destroys the player and the drone. Counts live in GameController and GameManager; the methods
 * here look them up when needed and copy them into texts and icons, often after a wait timed to a
 * flying icon. For mission items and keys the flight and the counter refresh are separate calls,
 * while a toy's flight updates its own count on landing. The map must be started before the screen
 * is enabled, because onEnable logs its index.
 */
#include "ui/GamePlayUI.h"

#include <cmath>
#include <cstdio>

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/Sprite.h"
#include "platform/scene/FieldCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/FixedTouchField.h"
#include "player/PlayerMovement.h"
#include "services/TallyEvents.h"
#include "ui/PopupManager.h"
#include "ui/RewardedOffer.h"

ENG_REGISTER_COMPONENT(GamePlayUI);

namespace {

// An empty reference is skipped, so a scene may leave out a panel or button without breaking the
// methods that switch it.
void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
    if (eng::GameObject* g = o.get()) g->setActive(on);
}

void setText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* x = t.get()) x->setText(s);
}

// Returns null for an index outside the list; the test for negatives comes first, so the cast to
// size_t cannot turn -1 into a huge index. The const is cast away so that callers can change the
// element. The pointer is good only until the list reallocates, so don't keep it across a wait.
template <class T>
T* at(const std::vector<T>& v, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? const_cast<T*>(&v[static_cast<size_t>(i)]) : nullptr;
}

GameController* controller() { return GameController::ins.get(); }

// The chapter-table row being played, or nullptr when there is none.
const Map* currentRow() {
    GameController* gc = controller();
    GameManager* gm = GameManager::ins.get();
    if (!gc || !gm) return nullptr;
    return gm->mapAt(gc->numLevel);
}

// The item type is itself the index into theNumberOfItems. The result points at the controller's
// live record, not a copy, and is null without a controller or for a type outside the list.
TheNumberOfItems* tally(int32_t itemType) {
    GameController* gc = controller();
    return gc ? at(gc->theNumberOfItems, itemType) : nullptr;
}

}  // namespace

void GamePlayUI::fields(eng::FieldVisitor& f) {
    // The base class adds its own fields first; without this call they would be missing from the
    // visit. The same holds for methods below.
    UIControl::fields(f);
    f("imgItems", imgItems);
    f("itemPickUpRight", itemPickUpRight);
    f("imgItemPickupRight", imgItemPickupRight);
    f("textItemPickupRight", textItemPickupRight);
    f("imgKeyPickupRight", imgKeyPickupRight);
    f("textKeyPickupRight", textKeyPickupRight);
    f("itemFutile", itemFutile);
    f("imgItemFutile", imgItemFutile);
    f("txtItemFutile", txtItemFutile);
    f("posItemFutile", posItemFutile);
    f("itemFly", itemFly);
    f("itemPickupUI", itemPickupUI);
    f("flyKey", flyKey);
    f("flyItem", flyItem);
    f("UIGame", UIGame);
    f("uIEndGame", uIEndGame);
    f("panelTextConditions", panelTextConditions);
    f("textConditions", textConditions);
    f("popupTutorials", popupTutorials);
    f("popupTutorialUse", popupTutorialUse);
    f("paperMap1", paperMap1);
    f("conditionsMap3", conditionsMap3);
    f("selection", selection);
    f("panelNotClick", panelNotClick);
    f("panelMain", panelMain);
    f("floatingJoystick", floatingJoystick);
    f("fixedTouchField", fixedTouchField);
    f("btnUse", btnUse);
    f("btnJump", btnJump);
    f("btnChangeCamDrone", btnChangeCamDrone);
    f("btnTeleportDrone", btnTeleportDrone);
    f("btnRewardSpeed", btnRewardSpeed);
    f("panelSpeed", panelSpeed);
    f("adsInGame", adsInGame);
    f("txtAdsInGame", txtAdsInGame);
    f("clickTutorial", clickTutorial);
    f("checkActive", checkActive);
    f("tutorialsPaper", tutorialsPaper);
}

void GamePlayUI::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("UpdateItemFirst", this, &GamePlayUI::UpdateItemFirst);
    m("UpdateItemRight", this, &GamePlayUI::UpdateItemRight);
    m("UpdateItemRight0s", this, &GamePlayUI::UpdateItemRight0s);
    m("UpdateKeyRight", this, &GamePlayUI::UpdateKeyRight);
    m("ControlItemPickUp", this, &GamePlayUI::ControlItemPickUp);
    m("ControlItemFutileFly", this, &GamePlayUI::ControlItemFutileFly);
    m("UpdateItemFutile", this, &GamePlayUI::UpdateItemFutile);
    m("UpdateTextConditionNone", this, &GamePlayUI::UpdateTextConditionNone);
    m("UpdateTextSpeech", this, &GamePlayUI::UpdateTextSpeech);
    m("EndGame", this, &GamePlayUI::EndGame);
    m("ShowSuggest", this, &GamePlayUI::ShowSuggest);
    m("HideShowSuggest", this, &GamePlayUI::HideShowSuggest);
    m("HideTutorialsMap1", this, &GamePlayUI::HideTutorialsMap1);
    m("HidePaperMap1", this, &GamePlayUI::HidePaperMap1);
    m("HideConditionsMap3", this, &GamePlayUI::HideConditionsMap3);
    m("ActiveGamePlay", this, &GamePlayUI::ActiveGamePlay);
    m("Hide", this, &GamePlayUI::Hide);
    m("PlayGame", this, &GamePlayUI::PlayGame);
    m("ShowAdsInGame", this, &GamePlayUI::ShowAdsInGame);
    m("PauseGame", this, &GamePlayUI::PauseGame);
    m("Jump", this, &GamePlayUI::Jump);
    m("ChangeDrone", this, &GamePlayUI::ChangeDrone);
    m("ChangeLocationDron", this, &GamePlayUI::ChangeLocationDron);
    m("SetActiveButtonDrone", this, &GamePlayUI::SetActiveButtonDrone);
    m("RewardsBoost", this, &GamePlayUI::RewardsBoost);
}

// ---- enabling and disabling ---------------------------------------------------

void GamePlayUI::onEnable() {
    if (AudioManager* a = AudioManager::ins.get()) {
        a->StopBackGround();
        a->PlayBackGroundIngame();
    }
    // The screen can be enabled many times, so everything an earlier play may have switched on is
    // put back here. The drone buttons stay hidden until SetActiveButtonDrone finds enough
    // batteries.
    setActive(btnChangeCamDrone, false);
    setActive(btnTeleportDrone, false);
    setActive(panelNotClick, false);
    setActive(selection, true);
    if (AudioManager* a = AudioManager::ins.get()) {
        a->checkRandomNnoiseTrask = false;
        // Footsteps and stick start from rest, whatever state the last play left them in.
        a->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
    }
    if (eng::FloatingJoystick* j = floatingJoystick.get()) {
        j->setEnabled(true);
        j->resetInput();
    }
    hookFootsteps();
    setActive(panelSpeed, false);
    setActive(adsInGame, false);
    setActive(panelTextConditions, false);
    setActive(uIEndGame, false);
    PlayGame();
    // Runs beside the rest of onEnable and finishes 0.1 s later, so the mission counter may appear
    // or vanish just after the screen does.
    startRoutine(ShowConditionRight());
    setCanvasMode(eng::RenderMode::ScreenSpaceOverlay);
    ShowLight();
    if (Prefs::LEVEL == 0)
        ShowSuggest();
    else
        HideShowSuggest();
    logLevelEvents();
}

// Footsteps follow the finger on the movement stick: they start when it lands
// and stop when it lifts. The drone flies silently, so no steps start while
// its view is up; a lift always stops them.
void GamePlayUI::hookFootsteps() {
    eng::FloatingJoystick* j = floatingJoystick.get();
    // Listeners are added and never removed, so hooking the same stick on every enable would start
    // each footstep sound several times. footstepsOn_ remembers the stick already hooked; a
    // different stick gets its own listeners.
    if (!j || footstepsOn_.get() == j) return;
    footstepsOn_ = j;
    // The listeners capture nothing and look up the controller and the audio manager at each
    // press, so they hold no pointer that could go stale.
    j->onPressListeners.push_back([] {
        GameController* gc = controller();
        if (gc && gc->droneControl && gc->droneControl->activeSelf()) return;
        if (AudioManager* a = AudioManager::ins.get()) a->PlayOtherJumpAndMove(PreConsts::AUDIO_STEP);
    });
    j->onReleaseListeners.push_back([] {
        if (AudioManager* a = AudioManager::ins.get()) a->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
    });
}

void GamePlayUI::logLevelEvents() {
    GameController* gc = controller();
    if (!gc) return;
    TallyEvents::LogInGameOpened(world(), gc->numLevel);
}

void GamePlayUI::onDisable() {
    if (GameController* gc = controller()) {
        // The player's whole object goes, not just its movement component. droneControl is only
        // hidden, as the controller keeps it for the next map.
        if (auto* p = gc->playerMovement.get()) world().destroy(&p->gameObject());
        if (eng::GameObject* d = gc->droneObject.get()) world().destroy(d);
        setActive(gc->droneControl, false);
        // Leaving play from the drone view must not carry its look into the
        // next screen or map.
        if (eng::LedTvFilter* f = gc->tvLedFilter.get()) f->setEnabled(false);
        if (eng::NightVisionFilter* f = gc->nightVisionFilter.get()) f->setEnabled(false);
    }
    if (AudioManager* a = AudioManager::ins.get()) a->checkRandomNnoiseTrask = true;
    if (eng::FloatingJoystick* j = floatingJoystick.get()) j->resetInput();
    // SetActiveButtonDrone needs a value above 1, so after this reset the value must climb to 2
    // again before it shows the drone buttons.
    Prefs::SAVE_DRONECONTROL = 0;
}

void GamePlayUI::PlayGame() {
    for (auto& o : UIGame) setActive(o, true);
    if (GameManager* gm = GameManager::ins.get()) {
        // One index i serves the saved toys, their icons and their texts, so the three lists must
        // keep the same order; a shorter icon or text list is simply skipped. A number of 0 greys
        // the icon and leaves the text alone, while 3 writes "3". The icon turns white when a
        // flight lands in flyIcon.
        for (size_t i = 0; i < gm->dataItemFutile.size(); ++i) {
            const int32_t number = gm->dataItemFutile[i].number;
            if (number < 1)
                if (auto* img = at(itemFutile, static_cast<int32_t>(i)))
                    if (eng::Image* im = img->get()) im->color = eng::Color::grey();
            if (number > 0)
                if (auto* t = at(txtItemFutile, static_cast<int32_t>(i))) setText(*t, std::to_string(number));
        }
    }
    setActive(uIEndGame, false);
}

eng::Routine GamePlayUI::ShowConditionRight() {
    co_await eng::waitSeconds(0.1);
    // Looked up after the wait, so a level index set in the meantime is the one used. A missing
    // row hides the counter just as a condition1 of 0 does.
    const Map* row = currentRow();
    setActive(itemPickUpRight, row && row->condition1 > 0);
}

void GamePlayUI::onFrame() {
    if (world().input().getMouseButtonDown(0) && Prefs::LEVEL == 0) HideShowSuggest();
    // Debug: the drone without its batteries.
    if (world().input().getKeyDown(eng::Key::B)) {
        setActive(btnChangeCamDrone, true);
        setActive(btnTeleportDrone, true);
    }
}

// ---- counters ------------------------------------------------------------------

void GamePlayUI::setItemIcon(int32_t itemType) {
    eng::Image* img = imgItemPickupRight.get();
    if (!img) return;
    auto* sprite = at(imgItems, itemType);
    // A type without a sprite clears the picture. The native size belongs to the sprite, so it is
    // applied again after each change.
    img->setSprite(sprite ? sprite->get() : nullptr);
    shake(img->transform());
    img->setNativeSize();
}

void GamePlayUI::shake(eng::Transform& t) {
    // Rewound first, so repeated pick-ups start from the icon's own size
    // instead of a half-shaken one.
    world().tweens().rewindTarget(&t);
    world().tweens().shakeScale(t, 0.5, 0.5f, /*vibrato=*/10, /*randomness=*/90, /*fadeOut=*/true);
}

// The argument picks only the icon; the number comes from the current map's row. While the first
// item's quantityToReach is 1 or more, its count is shown; at 0 the count of locationItem2 takes
// over. If that second record does not exist, the old text stays.
void GamePlayUI::UpdateItem(int32_t value) {
    setItemIcon(value);
    const Map* row = currentRow();
    if (!row) return;
    TheNumberOfItems* a = tally(row->locationItem);
    if (!a) return;
    if (a->quantityToReach >= 1) {
        setText(textItemPickupRight, std::to_string(a->number));
    } else if (TheNumberOfItems* b = tally(row->locationItem2)) {
        setText(textItemPickupRight, std::to_string(b->number));
    }
}

void GamePlayUI::UpdateItemRight(int32_t value) { startRoutine(IeUpdateItemRight(value)); }

eng::Routine GamePlayUI::IeUpdateItemRight(int32_t value) {
    // Two seconds is the length of the flight in flyIcon, so the counter changes as the icon
    // arrives. The count is read after the wait, so two quick pick-ups both show the newest
    // number.
    co_await eng::waitSeconds(2);
    UpdateItem(value);
}

void GamePlayUI::UpdateItemRight0s(int32_t value) { startRoutine(IeUpdateItemRight0s(value)); }

// The first update shows the rewarded item's icon with the current count. If that item completed
// the first goal, the icon moves on to locationItem2 after 0.1 s, so the player briefly sees what
// was received. The row is looked up again because the level may have changed during the wait.
eng::Routine GamePlayUI::IeUpdateItemRight0s(int32_t value) {
    UpdateItem(value);
    co_await eng::waitSeconds(0.1);
    const Map* row = currentRow();
    if (!row) co_return;
    TheNumberOfItems* a = tally(row->locationItem);
    if (a && a->quantityToReach == 0) setItemIcon(row->locationItem2);
}

void GamePlayUI::UpdateKeyRight() { startRoutine(IeUpdateKeyRight()); }

eng::Routine GamePlayUI::IeUpdateKeyRight() {
    // The same 2 s as for mission items, to match the flight. Here the number is shaken rather
    // than the icon.
    co_await eng::waitSeconds(2);
    if (eng::Image* img = imgKeyPickupRight.get()) {
        auto* sprite = at(imgItems, 1);
        img->setSprite(sprite ? sprite->get() : nullptr);
    }
    if (eng::Text* t = textKeyPickupRight.get()) shake(t->transform());
    if (eng::Image* img = imgKeyPickupRight.get()) img->setNativeSize();
    if (TheNumberOfItems* keys = tally(1)) setText(textKeyPickupRight, std::to_string(keys->number));
}

// Fills the counters without a wait or shake, since nothing was picked up. The row comes from the
// index passed in but the counts from the controller's records, so call it only after that map has
// been started, as ChooseChapter does.
void GamePlayUI::UpdateItemFirst(int32_t value) {
    GameManager* gm = GameManager::ins.get();
    const Map* row = gm ? gm->mapAt(value) : nullptr;
    if (!row) return;
    if (eng::Image* img = imgItemPickupRight.get()) {
        auto* sprite = at(imgItems, row->locationItem);
        img->setSprite(sprite ? sprite->get() : nullptr);
        img->setNativeSize();
    }
    if (TheNumberOfItems* a = tally(row->locationItem)) setText(textItemPickupRight, std::to_string(a->number));
    if (eng::Image* img = imgKeyPickupRight.get()) {
        auto* sprite = at(imgItems, 0);
        img->setSprite(sprite ? sprite->get() : nullptr);
        img->setNativeSize();
    }
    if (TheNumberOfItems* k = tally(0)) setText(textKeyPickupRight, std::to_string(k->number));
}

void GamePlayUI::UpdateTextConditionNone() {
    if (GameController* gc = controller())
        for (auto& r : gc->theNumberOfItems) r.number = 0;
    setText(textItemPickupRight, "0");
    setText(textKeyPickupRight, "0");
}

// ---- flights -------------------------------------------------------------------

// The copy takes every declared field of the original's components, so it
// looks and sits as the designer made `itemFly`.
eng::Image* GamePlayUI::freeFlyIcon() {
    eng::Image* original = itemFly.get();
    if (!original) return nullptr;
    // Entry 0 is always itemFly itself. If the reference now names another image, the list starts
    // over with that one.
    if (flyIcons_.empty() || flyIcons_[0].get() != original) flyIcons_.assign(1, eng::Ref<eng::Image>(original));
    // Hidden means free, so the caller must activate the icon before asking for another, or the
    // same one is handed out twice. With itemFly hidden at first, three pick-ups within 2 s use
    // itemFly and two copies, and later ones reuse whichever has landed.
    for (auto& r : flyIcons_)
        if (eng::Image* icon = r.get(); icon && !icon->gameObject().activeSelf()) return icon;
    eng::GameObject& from = original->gameObject();
    eng::GameObject* copy = world().createObject(from.name(), from.parent());
    // Kept hidden until flyIcon shows it, so a half-filled icon never appears.
    copy->setActive(false);
    eng::WorldFieldResolver resolver(world());
    for (auto& c : from.components()) {
        const eng::ComponentRegistry::Entry* kind = eng::ComponentRegistry::instance().find(c->className());
        // Class names are compared by content, not by pointer. A class the copy already has is
        // skipped along with its fields, so of two components of one class only the first is
        // copied. A class absent from the registry cannot be made and is skipped too.
        bool present = false;
        for (auto& have : copy->components()) present = present || std::string_view(have->className()) == c->className();
        if (!kind || present) continue;
        eng::Component* to = copy->attach(kind->make(), kind->handlerBits);
        // Values travel as JSON, matched by field name, and the resolver turns stored references
        // back into objects. A name the new component lacks is passed over, while a value that
        // cannot be read is logged and the remaining fields are still copied.
        const eng::Json fields = eng::FieldCodec::componentToJson(*c);
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            std::string error;
            const eng::FieldSlot slot = eng::FieldCodec::find(*to, it.key(), error);
            std::string where = "/" + eng::FieldCodec::escapePointer(it.key());
            if (slot && !eng::FieldCodec::fromJson(*it, slot.ptr, *slot.type, resolver, where, error))
                eng::Log::error("GamePlayUI: copying the flying icon's " + std::string(c->className()) + where + ": " + error);
        }
    }
    eng::Image* icon = copy->getComponent<eng::Image>();
    flyIcons_.emplace_back(icon);
    return icon;
}

// The icon grows to three times its size in the first 0.5 s and rests until 1 s. Then it moves for
// moveTime seconds while shrinking to normal size, and the shrink ends the flight at 2 s. A null
// landing leaves it in the centre, and a negative toyToCount means no toy count is touched.
void GamePlayUI::flyIcon(eng::Sprite* sprite, eng::Transform* landing, double moveTime, int32_t toyToCount) {
    // Each pick-up flies an icon of its own, so one that follows quickly
    // never cuts short the flight (and the count) of the one before.
    eng::Image* fly = freeFlyIcon();
    if (!fly) return;
    if (eng::Image* last = itemPickupUI.get()) last->setSprite(sprite);
    fly->setSprite(sprite);
    eng::Transform& t = fly->transform();
    fly->gameObject().setActive(true);
    fly->setNativeSize();
    t.setLocalScale({0, 0, 0});
    t.setLocalPosition({0, 0, 0});
    auto& tw = world().tweens();
    tw.scale(t, {3, 3, 3}, 0.5);
    // The landing's local position is used as it stands, so the landing point and the icon must
    // sit under parents with the same origin and scale.
    if (landing) tw.localMove(t, landing->localPosition(), moveTime).setDelay(1).setEase(eng::Ease::OutExpo);
    // The flight can outlive the screen or the icon, so the callback holds references that turn
    // null instead of raw pointers.
    eng::Ref<GamePlayUI> self(this);
    eng::Ref<eng::Image> flyRef(fly);
    tw.scale(t, {1, 1, 1}, 1).setDelay(1).onComplete([self, flyRef, toyToCount] {
        if (toyToCount >= 0)
            if (GamePlayUI* ui = self.get()) {
                GameManager* gm = GameManager::ins.get();
                // The count is read on landing, not at take-off, so when two toys follow each
                // other closely the first landing may already show both.
                const SaveItemFutile* toy = gm ? at(gm->dataItemFutile, toyToCount) : nullptr;
                if (toy)
                    if (auto* txt = at(ui->txtItemFutile, toyToCount)) setText(*txt, std::to_string(toy->number));
                if (auto* img = at(ui->itemFutile, toyToCount))
                    if (eng::Image* im = img->get()) im->color = eng::Color::white();
            }
        // Hiding the icon is what returns it to freeFlyIcon. It stands outside the toy branch so
        // that it also happens for keys and items, and when the screen is gone.
        if (eng::Image* f = flyRef.get()) f->gameObject().setActive(false);
    });
}

void GamePlayUI::ControlItemPickUp(int32_t numItem) {
    auto* sprite = at(imgItems, numItem);
    // Type 1 lands at the key counter and the others at the item counter; -1 leaves the toy row
    // alone. The move ends at 1.7 s, shortly before the 2 s at which UpdateItemRight or
    // UpdateKeyRight changes the number.
    flyIcon(sprite ? sprite->get() : nullptr, numItem == 1 ? flyKey.get() : flyItem.get(), 0.7, -1);
}

// numItem indexes the toy sprites and landing points here, and the saved counts, texts and slot
// icons on landing, so all of these lists must share one order. A toy without a landing point
// stays in the centre, yet its count is still updated.
void GamePlayUI::ControlItemFutileFly(int32_t numItem) {
    auto* sprite = at(imgItemFutile, numItem);
    auto* landing = at(posItemFutile, numItem);
    flyIcon(sprite ? sprite->get() : nullptr, landing ? landing->get() : nullptr, 0.3, numItem);
}

// Despite its name, number is the toy's index, not a quantity.
void GamePlayUI::UpdateItemFutile(int32_t number) { ControlItemFutileFly(number); }

// ---- messages and panels -------------------------------------------------------

void GamePlayUI::UpdateTextSpeech(std::string content, std::string content2) {
    startRoutine(IeTextSpeech(std::move(content), std::move(content2)));
}

// The strings are taken by value because the routine goes on after its caller has returned; a
// reference could point to a dead string by the time content2 is shown.
eng::Routine GamePlayUI::IeTextSpeech(std::string content, std::string content2) {
    // Hiding first restarts whatever the panel plays when it appears.
    setActive(panelTextConditions, false);
    setActive(panelTextConditions, true);
    setText(textConditions, content);
    // With no second message the panel stays up with the first one; neither path hides it at the
    // end.
    if (content2.empty()) co_return;
    co_await eng::waitSeconds(5.3);
    setActive(panelTextConditions, false);
    setActive(panelTextConditions, true);
    setText(textConditions, content2);
}

// The reverse of PlayGame, which shows the UIGame objects and hides the end panel again.
void GamePlayUI::EndGame() {
    for (auto& o : UIGame) setActive(o, false);
    setActive(uIEndGame, true);
}

void GamePlayUI::ShowSuggest() {
    // Clearing the flag lets the next HideShowSuggest take effect; without it the hint could not
    // be closed a second time.
    clickTutorial = false;
    setActive(popupTutorials, true);
}

void GamePlayUI::HideShowSuggest() {
    // Acts once per ShowSuggest, so onFrame may call it on every press while the level is 0.
    if (clickTutorial) return;
    setActive(popupTutorials, false);
    clickTutorial = true;
}

void GamePlayUI::HideTutorialsMap1() { HideShowSuggest(); }

void GamePlayUI::HidePaperMap1() { setActive(paperMap1, false); }

void GamePlayUI::HideConditionsMap3() { setActive(conditionsMap3, false); }

void GamePlayUI::ActiveGamePlay() {
    // checkActive is true while the panel is hidden. It starts false, so the first call hides
    // panelMain and the second shows it.
    if (checkActive) {
        setActive(panelMain, true);
        checkActive = false;
    } else {
        setActive(panelMain, false);
        checkActive = true;
    }
}

// Deactivating the screen also leads to onDisable, which destroys the player and the drone.
void GamePlayUI::Hide() { gameObject().setActive(false); }

void GamePlayUI::ShowAdsInGame(bool isShow, float time) {
    setActive(adsInGame, isShow);
    eng::Text* t = txtAdsInGame.get();
    if (!t) return;
    char buf[32];
    // Whole seconds print without decimals: 3 gives "00:03" and 2.5 gives "00:02.5". The 0 before
    // the number is fixed text, so the format suits times below 10.
    if (time == std::floor(time))
        std::snprintf(buf, sizeof buf, "00:0%d", static_cast<int>(time));
    else
        std::snprintf(buf, sizeof buf, "00:0%g", static_cast<double>(time));
    t->setText(buf);
}

// ---- the action buttons ------------------------------------------------------

void GamePlayUI::PauseGame() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    if (PopupManager* p = PopupManager::ins.get()) p->ShowPopup(PopupUI::Pause);
}

void GamePlayUI::Jump() {
    if (GameController* gc = controller())
        if (PlayerMovement* p = gc->playerMovement.get()) p->Jump();
}

void GamePlayUI::ChangeDrone() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    if (GameController* gc = controller()) gc->ChangeDrone();
}

void GamePlayUI::ChangeLocationDron() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    GameController* gc = controller();
    MapController* mc = gc ? gc->mapController.get() : nullptr;
    eng::GameObject* drone = gc ? gc->droneObject.get() : nullptr;
    if (!mc || !drone) return;
    eng::Ref<eng::Transform>* point = at(mc->pointSpawnDrone, mc->locationTeleport);
    // Covers both an index outside the list and an entry whose object is not set; either way the
    // drone keeps its place.
    if (!point || !point->get()) {
        eng::Log::error("MapController on \"" + mc->gameObject().path() + "\": pointSpawnDrone has no point " +
                        std::to_string(mc->locationTeleport) + "; the drone stays where it is");
        return;
    }
    // World positions are used on both sides, so drone and point may have different parents.
    drone->transform().setPosition((*point)->position());
}

void GamePlayUI::SetActiveButtonDrone() {
    // Values 0 and 1 do nothing and 2 shows both buttons. This method never hides them; onEnable
    // does.
    if (Prefs::SAVE_DRONECONTROL <= 1) return;
    setActive(btnChangeCamDrone, true);
    setActive(btnTeleportDrone, true);
}

void GamePlayUI::RewardsBoost() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    // The boost starts only from the callback, which is handed the screen instead of capturing a
    // raw pointer to it.
    offerRewarded(this, [](GamePlayUI& s) { s.startRoutine(s.IeRewardSpeed()); });
}

eng::Routine GamePlayUI::IeRewardSpeed() {
    GameController* gc = controller();
    if (!gc) co_return;
    // The controller may be gone once the 15 s are over, so it is held by reference and fetched
    // again after the wait.
    eng::Ref<GameController> ref = gc;
    setActive(panelSpeed, true);
    // With the button hidden for the whole boost, a second one cannot be bought whose end would
    // overlap the first.
    setActive(btnRewardSpeed, false);
    // Always twice the walking speed, never twice a boosted one.
    if (PlayerMovement* p = gc->playerMovement.get()) p->speed = gc->speedPlayer * 2;
    co_await eng::waitSeconds(15);
    gc = ref.get();
    if (!gc) co_return;
    // The player is looked up again, as it may have been replaced meanwhile. The speed is set from
    // speedPlayer, not halved: a walking speed of 4 becomes 8 and returns to exactly 4.
    if (PlayerMovement* p = gc->playerMovement.get()) p->speed = gc->speedPlayer;
    setActive(panelSpeed, false);
    setActive(btnRewardSpeed, true);
}
