/*
 * Gives a caught player the choice between a revive and the home screen. Enabling logs the level,
 * stops the step sound and plays the losing one. Revive passes through the shared rewarded offer
 * to ShowRewardsRevive, which returns to the play screen and calls PlayAgain. NoThanks destroys
 * the map's object, requests an interstitial and shows the home screen.
 */
#include "ui/LoseUI.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/MapController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "services/TallyEvents.h"
#include "ui/GamePlayUI.h"
#include "ui/RewardedOffer.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(LoseUI);

void LoseUI::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("Revive", this, &LoseUI::Revive);
    m("NoThanks", this, &LoseUI::NoThanks);
    m("ShowRewardsRevive", this, &LoseUI::ShowRewardsRevive);
}

void LoseUI::onEnable() {
    showMenuScreen();
    if (GameController* gc = GameController::ins.get()) TallyEvents::LogLoseScreen(world(), gc->numLevel);
    if (AudioManager* a = AudioManager::ins.get()) {
        a->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
        a->PlayOther(PreConsts::AUDIO_LOSESCREEN);
    }
}

void LoseUI::Revive() {
    offerRewarded(this, [](LoseUI& s) { s.ShowRewardsRevive(); });
}

void LoseUI::ShowRewardsRevive() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    UIManager* ui = UIManager::ins.get();
    GameController* gc = GameController::ins.get();
    // Both are checked before anything changes, since the play screen without a controller would
    // come up with nothing to resume play.
    if (!ui || !gc) return;
    ui->ShowUI(MenuUI::GamePlay);
    gc->PlayAgain();
    // A revive is paid for: the drone is offered whatever was collected.
    if (GamePlayUI* g = ui->gamePlay.get()) {
        // This follows ShowUI and PlayAgain, so the buttons end up active whatever state those
        // calls leave them in.
        if (eng::GameObject* b = g->btnChangeCamDrone.get()) b->setActive(true);
        if (eng::GameObject* b = g->btnTeleportDrone.get()) b->setActive(true);
    }
}

void LoseUI::NoThanks() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    if (GameController* gc = GameController::ins.get())
        if (MapController* mc = gc->mapController.get()) world().destroy(&mc->gameObject());
    requestInterstitial();
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(MenuUI::HomeUI);
}
