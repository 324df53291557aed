/*
 * Keeps the pause button in step with the popup and offers two ways out of it. The button cannot
 * be pressed while the popup is enabled and is restored when it is disabled, whichever way it
 * closed. Hide uses the shared shrinking close, while BackToHome switches the popup off at once
 * and drops the map.
 */
#include "ui/PausePopup.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/MapController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/PopupClose.h"
#include "ui/RewardedOffer.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(PausePopup);

void PausePopup::fields(eng::FieldVisitor& f) {
    UIControl::fields(f);
    f("imgButtonPause", imgButtonPause);
    f("pauseButton", pauseButton);
}

void PausePopup::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("Hide", this, &PausePopup::Hide);
    m("BackToHome", this, &PausePopup::BackToHome);
}

// A missing button object ends the call; a missing Button, Image or sprite entry skips only its
// own step.
void PausePopup::setPauseButton(bool pressable, size_t sprite) {
    eng::GameObject* b = pauseButton.get();
    if (!b) return;
    if (eng::Button* btn = b->getComponent<eng::Button>()) btn->setEnabled(pressable);
    if (eng::Image* img = b->getComponent<eng::Image>())
        if (sprite < imgButtonPause.size()) img->setSprite(imgButtonPause[sprite].get());
}

void PausePopup::onEnable() {
    setPauseButton(false, 0);
}

void PausePopup::onDisable() {
    setPauseButton(true, 1);
}

void PausePopup::Hide() {
    closePopup(*this);
}

void PausePopup::BackToHome() {
    gameObject().setActive(false);
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    requestInterstitial();
    // Sound is stopped before the home screen is shown, because enabling that screen starts the
    // menu music, which a later stop could silence.
    if (AudioManager* a = AudioManager::ins.get()) a->StopAllSound();
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(MenuUI::HomeUI);
    if (GameController* gc = GameController::ins.get()) {
        gc->inGame = false;
        if (MapController* mc = gc->mapController.get()) world().destroy(&mc->gameObject());
    }
}
