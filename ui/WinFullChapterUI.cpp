/*
 * Greets the end of a chapter with the menu set-up, a logged win and the win sound, all from the
 * enable handler. NoThanks is the way out.
 */
#include "ui/WinFullChapterUI.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "services/TallyEvents.h"
#include "ui/RewardedOffer.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(WinFullChapterUI);

void WinFullChapterUI::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("NoThanks", this, &WinFullChapterUI::NoThanks);
}

void WinFullChapterUI::onEnable() {
    showMenuScreen();
    if (GameController* gc = GameController::ins.get()) TallyEvents::LogWinScreen(world(), gc->numLevel);
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_WINSCREEN);
}

void WinFullChapterUI::NoThanks() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    // The request's outcome is not looked at here; the home screen is opened after the call either
    // way.
    requestInterstitial();
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(MenuUI::HomeUI);
}
