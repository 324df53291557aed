/*
 * Runs the home screen from the moment it is enabled until a map is started. Enabling starts the
 * menu music, refreshes the chapter buttons from the stored level and switches the canvas to
 * camera rendering, while the first frame fills in the first-run preferences. PlayGame lets the
 * game controller start the map and chooses the next screen only once a map exists, going straight
 * to play or through the intro depending on a stored flag. Managers are looked up at the point of
 * use, and a missing one skips its step or ends the method.
 */
#include "ui/HomeUI.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "ui/ChooseChapter.h"
#include "ui/GamePlayUI.h"
#include "ui/PopupManager.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(HomeUI);

void HomeUI::fields(eng::FieldVisitor& f) {
    UIControl::fields(f);
    f("chooseChapter", chooseChapter);
}

void HomeUI::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("PlayGame", this, &HomeUI::PlayGame);
    m("ShowSettings", this, &HomeUI::ShowSettings);
    m("SpawnChapter", this, &HomeUI::SpawnChapter);
    m("UpdateSettingsSound", this, &HomeUI::UpdateSettingsSound);
}

void HomeUI::onFirstFrame() { UpdateSettingsSound(); }

void HomeUI::UpdateSettingsSound() {
    // FIRSTGAME is a one-time latch: the default sensitivity is written only while it is 0, so a
    // value the player picks later is not overwritten. The walking speed below is set on every
    // call.
    if (Prefs::FIRSTGAME == 0) {
        Prefs::FIRSTGAME = 1;
        Prefs::SAVESENDITIVITY = kFirstRunSensitivity;
    }
    if (GameController* gc = GameController::ins.get()) gc->speedPlayer = kWalkingSpeed;
}

void HomeUI::onEnable() {
    playMenuMusic();
    SpawnChapter();
    startRoutine(IeHoldRewards());
    ShowLight();
    setCanvasMode(eng::RenderMode::ScreenSpaceCamera);
}

eng::Routine HomeUI::IeHoldRewards() {
    // A reward offer still counting down from the last map must not open
    // over the home screen.
    co_await eng::waitSeconds(0.1);
    if (GameController* gc = GameController::ins.get()) gc->showRewards = true;
}

void HomeUI::SpawnChapter() {
    const int32_t level = Prefs::LEVEL;
    if (level > 2) return;
    for (size_t i = 0; i < chooseChapter.size(); ++i) {
        ChooseChapter* c = chooseChapter[i].get();
        if (!c) continue;
        c->idChapter = static_cast<int32_t>(i);
        c->setUnlocked(false);
    }
    // With LEVEL 1 and three buttons, indexes 0 and 1 are unlocked and 2 stays locked. The size
    // check stops a level beyond the list from reading past its end.
    for (int32_t i = 0; i <= level && static_cast<size_t>(i) < chooseChapter.size(); ++i)
        if (ChooseChapter* c = chooseChapter[static_cast<size_t>(i)].get()) c->setUnlocked(true);
}

void HomeUI::PlayGame() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    GameController* gc = GameController::ins.get();
    UIManager* ui = UIManager::ins.get();
    if (!gc || !ui) return;
    // This has to come before the guard below, which judges the outcome by inGame and the map
    // instance.
    gc->PlayGame();
    // No map to play (a broken chapter table, said in the log): stay home
    // rather than open a screen over nothing.
    if (!gc->inGame || !MapController::ins) return;
    if (Prefs::SAVE_INTROGAME != 0) {
        ui->ShowUI(MenuUI::GamePlay);
        if (GamePlayUI* g = ui->gamePlay.get()) g->UpdateItemFirst(gc->numLevel);
        if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_StartLevel);
    } else {
        ui->ShowUI(MenuUI::IntroUI);
        if (MapController* map = MapController::ins.get()) map->IntroGame();
    }
}

void HomeUI::ShowSettings() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    if (PopupManager* p = PopupManager::ins.get()) p->ShowPopup(PopupUI::Settings);
}
