/*
 * Offers a doubled reward or a plain continue after a win, and both roads meet in playNextMap.
 * Enabling the screen applies the menu set-up, logs the win under the current numLevel and plays
 * the win sound. Rewards only makes the offer; the doubling itself sits in ShowRewardsX2Coin and
 * is done before the next map starts.
 */
#include "ui/WinUI.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/PreConsts.h"
#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "services/TallyEvents.h"
#include "ui/AnimRewards.h"
#include "ui/GamePlayUI.h"
#include "ui/RewardedOffer.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(WinUI);

void WinUI::fields(eng::FieldVisitor& f) {
    UIControl::fields(f);
    f("rewardsPre", rewardsPre);
    f("animRewards", animRewards);
}

void WinUI::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("Rewards", this, &WinUI::Rewards);
    m("NoThanks", this, &WinUI::NoThanks);
    m("ShowRewardsX2Coin", this, &WinUI::ShowRewardsX2Coin);
    m("ShowLightRw", this, &WinUI::ShowLightRw);
}

void WinUI::onEnable() {
    showMenuScreen();
    if (GameController* gc = GameController::ins.get()) TallyEvents::LogWinScreen(world(), gc->numLevel);
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_WINSCREEN);
}

void WinUI::ShowLightRw(int32_t index) {
    // All highlights go off first, so an index outside the list, such as -1, leaves none shown.
    for (auto& r : rewardsPre)
        if (eng::GameObject* o = r.get()) o->setActive(false);
    if (index >= 0 && static_cast<size_t>(index) < rewardsPre.size())
        if (eng::GameObject* o = rewardsPre[static_cast<size_t>(index)].get()) o->setActive(true);
}

void WinUI::Rewards() {
    // offerRewarded receives the doubling as a callback and decides when to run it; the callback
    // is given the screen instead of capturing `this`.
    offerRewarded(this, [](WinUI& s) { s.ShowRewardsX2Coin(); });
}

namespace {
// Starts the map LEVEL names and shows play; the map comes first because the
// in-game screen reads the map index as it opens.
void playNextMap() {
    GameController* gc = GameController::ins.get();
    UIManager* ui = UIManager::ins.get();
    // Both are checked before PlayGame, so a missing UIManager cannot leave a map started with no
    // screen to show it.
    if (!gc || !ui) return;
    gc->PlayGame();
    if (!gc->inGame) return;
    ui->ShowUI(MenuUI::GamePlay);
    // The counters still show the finished map's tallies and icons until the
    // new map's are written.
    if (GamePlayUI* g = ui->gamePlay.get()) g->UpdateItemFirst(gc->numLevel);
}
}  // namespace

void WinUI::ShowRewardsX2Coin() {
    // Each call doubles the stored counts again: a toy number of 3 becomes 6, and 12 on a second
    // call.
    if (GameManager* gm = GameManager::ins.get())
        for (auto& toy : gm->dataItemFutile) toy.number *= 2;
    Prefs::SAVE_TOYS = Prefs::SAVE_TOYS * 2;
    playNextMap();
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
}

void WinUI::NoThanks() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    requestInterstitial();
    playNextMap();
}
