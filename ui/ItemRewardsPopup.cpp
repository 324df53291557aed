/*
 * Offers a reward for the mission the game controller currently names. Enabling the popup copies
 * the mission and condition numbers and shows the matching picture. Accepting goes through the
 * shared rewarded offer, which ends in ShowRewardsItem working on those copies. Declining passes
 * the controller's own current numbers to TimeShowPoupRewards and hides the popup.
 */
#include "ui/ItemRewardsPopup.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/MapController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/GamePlayUI.h"
#include "ui/RewardedOffer.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(ItemRewardsPopup);

void ItemRewardsPopup::fields(eng::FieldVisitor& f) {
    UIControl::fields(f);
    f("imgMissions", imgMissions);
    f("numMissions", numMissions);
    f("numConditions", numConditions);
}

void ItemRewardsPopup::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("RewardsItem", this, &ItemRewardsPopup::RewardsItem);
    m("NoThanks", this, &ItemRewardsPopup::NoThanks);
    m("ShowRewardsItem", this, &ItemRewardsPopup::ShowRewardsItem);
    m("HideAndDisplay", this, &ItemRewardsPopup::HideAndDisplay);
}

void ItemRewardsPopup::onEnable() {
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    // The mission is copied here, and the condition below, so that the grant applies to what was
    // on offer when the popup opened, even if the controller's numbers change while an
    // advertisement plays.
    numMissions = gc->numberMissions;
    // Every picture is switched off first, because the popup is reused and may still show the one
    // for an earlier mission.
    for (auto& o : imgMissions)
        if (eng::GameObject* g = o.get()) g->setActive(false);
    if (numMissions >= 0 && static_cast<size_t>(numMissions) < imgMissions.size()) {
        if (eng::GameObject* g = imgMissions[static_cast<size_t>(numMissions)].get()) g->setActive(true);
    } else {
        eng::Log::error(gameObject().path() + ": ItemRewardsPopup has no picture for mission " +
                        std::to_string(numMissions) + " (" + std::to_string(imgMissions.size()) + " in imgMissions)");
    }
    numConditions = gc->numberConditions;
}

void ItemRewardsPopup::onFrame() {
    // The M key accepts the offer by the same route as RewardsItem called from the scene,
    // advertisement rule included.
    if (world().input().getKeyDown(eng::Key::M)) RewardsItem();
}

void ItemRewardsPopup::HideAndDisplay(bool stage) {
    gameObject().setActive(stage);
}

void ItemRewardsPopup::RewardsItem() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    offerRewarded(this, [](ItemRewardsPopup& s) { s.ShowRewardsItem(); });
}

void ItemRewardsPopup::ShowRewardsItem() {
    GameController* gc = GameController::ins.get();
    MapController* mc = gc ? gc->mapController.get() : nullptr;
    if (!gc || !mc) return;
    // Missions 0 and 2 share the counted-item reward and 3 swaps the map's pictures. Any other
    // number grants nothing and leaves the popup open.
    switch (numMissions) {
        case 0:
        case 2: {
            if (static_cast<size_t>(numMissions) >= gc->theNumberOfItems.size()) return;
            TheNumberOfItems& t = gc->theNumberOfItems[static_cast<size_t>(numMissions)];
            t.number += 1;
            // With quantityToReach 5 and a count of 4, this grant makes it 5 and sets showRewards.
            // A count already past the target sets it too.
            if (t.number >= t.quantityToReach) gc->showRewards = true;
            if (UIManager* ui = UIManager::ins.get())
                if (GamePlayUI* g = ui->gamePlay.get()) g->UpdateItemRight0s(numMissions);
            if (numConditions < 0 || static_cast<size_t>(numConditions) >= mc->itemCondition.size()) return;
            // The reward stands for the first item still lying in the map,
            // which leaves the map with it.
            for (auto& item : mc->itemCondition[static_cast<size_t>(numConditions)].itemPrefab) {
                eng::GameObject* o = item.get();
                // Null and inactive entries are passed over, so one grant takes at most one item:
                // if the first two are inactive, the third is switched off and the search ends.
                if (!o || !o->activeSelf()) continue;
                o->setActive(false);
                gc->TimeShowPoupRewards(numMissions, numConditions);
                HideAndDisplay(false);
                return;
            }
            return;
        }
        case 3:
            // The swap needs both entries, so a shorter list is left untouched; the flag is still
            // set and the popup still closes.
            if (mc->imgChangeColorPre.size() >= 2) {
                if (eng::GameObject* o = mc->imgChangeColorPre[0].get()) o->setActive(false);
                if (eng::GameObject* o = mc->imgChangeColorPre[1].get()) o->setActive(true);
            }
            gc->showRewards = true;
            HideAndDisplay(false);
            return;
        default:
            return;
    }
}

void ItemRewardsPopup::NoThanks() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    if (GameController* gc = GameController::ins.get())
        gc->TimeShowPoupRewards(gc->numberMissions, gc->numberConditions);
    HideAndDisplay(false);
}
