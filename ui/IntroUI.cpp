/*
 * Puts the intro on an overlay canvas and lets the player cut it short. Skipping silences what is
 * playing, moves the map on through NextIntro and then plays the start-level sound.
 */
#include "ui/IntroUI.h"

#include "audio/AudioManager.h"
#include "core/MapController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

ENG_REGISTER_COMPONENT(IntroUI);

void IntroUI::fields(eng::FieldVisitor& f) {
    UIControl::fields(f);
    f("mainIntro", mainIntro);
    f("txtIntro", txtIntro);
}

void IntroUI::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("SkipIntro", this, &IntroUI::SkipIntro);
}

void IntroUI::onEnable() {
    setCanvasMode(eng::RenderMode::ScreenSpaceOverlay);
    ShowLight();
}

void IntroUI::SkipIntro() {
    AudioManager* audio = AudioManager::ins.get();
    if (audio) {
        // The stop comes first; after the click or the start-level sound it could cut them off.
        audio->StopAllSound();
        audio->Click();
    }
    if (MapController* map = MapController::ins.get()) map->NextIntro();
    if (audio) audio->PlayOther(PreConsts::AUDIO_StartLevel);
}
