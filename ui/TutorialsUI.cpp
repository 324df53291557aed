/*
 * Runs a timed lesson as a set of routines: enabling the screen starts IeTutorial, which shows the
 * first picture, moves to the second after 5 s and starts the map 6.5 s later. NextScene1 and
 * NextScene2 cut that timeline short: each stops the running routines and carries on from its own
 * point. Both paths end in finish, which hands over to the in-game screen. lampBlinking_ tells
 * whether lampBlink_ names a running blink, so it is cleared wherever the routines are stopped.
 */
#include "ui/TutorialsUI.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/PreConsts.h"
#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/render/Light.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "ui/GamePlayUI.h"
#include "ui/HomeUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(TutorialsUI);

void TutorialsUI::fields(eng::FieldVisitor& f) {
    UIControl::fields(f);
    f("tuto1", tuto1);
    f("tuto2", tuto2);
    f("txtTuto", txtTuto);
    f("lampScene1", lampScene1);
    f("lightTuto", lightTuto);
    f("nextScene1", nextScene1);
    f("nextScene2", nextScene2);
}

void TutorialsUI::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("NextScene1", this, &TutorialsUI::NextScene1);
    m("NextScene2", this, &TutorialsUI::NextScene2);
    m("UpdatePlayer", this, &TutorialsUI::UpdatePlayer);
}

namespace {
void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
    if (eng::GameObject* g = o.get()) g->setActive(on);
}

// Tweens the picture's image colour and waits for it; no image, no wait.
eng::Tween fade(eng::World& w, const eng::Ref<eng::GameObject>& o, const eng::Color& to, double seconds) {
    eng::Image* img = o ? o->getComponent<eng::Image>() : nullptr;
    if (!img) return {};
    // The tween may outlive the image, so both lambdas hold a Ref and look it up again on each
    // call instead of keeping the raw pointer.
    eng::Ref<eng::Image> ref = img;
    return w.tweens().color(
        *img, [ref] { return ref ? ref->color : eng::Color{0, 0, 0, 0}; },
        [ref](const eng::Color& c) {
            if (eng::Image* i = ref.get()) i->color = c;
        },
        to, seconds);
}
}  // namespace

void TutorialsUI::onFirstFrame() {
    setCanvasMode(eng::RenderMode::ScreenSpaceCamera);
    UpdatePlayer();
}

void TutorialsUI::UpdatePlayer() {
    // FIRSTGAME is a one-time flag: the sensitivity is written only while it is 0, so a later
    // change is kept, while the speed below is set on every call.
    if (Prefs::FIRSTGAME == 0) {
        Prefs::FIRSTGAME = 1;
        Prefs::SAVESENDITIVITY = HomeUI::kFirstRunSensitivity;
    }
    if (GameController* gc = GameController::ins.get()) gc->speedPlayer = HomeUI::kWalkingSpeed;
}

void TutorialsUI::onEnable() {
    lampBlinking_ = false;
    startRoutine(IeTutorial());
}

eng::Routine TutorialsUI::IeTutorial() {
    // Started, not awaited, so the fades run inside the 5 s wait: 0.6 + 2.5 = 3.1 s, which leaves
    // about 1.9 s for the lamp to blink.
    startRoutine(CutScene1());
    co_await eng::waitSeconds(5);
    if (!nextScene1) playScene2();
    co_await eng::waitSeconds(6.5);
    if (!nextScene2) finish();
}

eng::Routine TutorialsUI::CutScene1() {
    if (eng::Light* l = lightTuto.get()) l->intensity = 1;
    setActive(tuto1, true);
    co_await fade(world(), tuto1, eng::Color{0, 0, 0, 0}, 0.6);
    // The colour is already at this target, so the second tween serves as a 2.5 s hold.
    co_await fade(world(), tuto1, eng::Color{0, 0, 0, 0}, 2.5);
    // The button may have moved on to the second scene during the hold.
    if (!tuto1 || !tuto1->activeSelf()) co_return;
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_TUTORIALSNEXTSCENE);
    lampBlinking_ = true;
    lampBlink_ = startRoutine(IeLampBlink());
}

eng::Routine TutorialsUI::IeLampBlink() {
    for (;;) {
        setActive(lampScene1, false);
        co_await eng::waitSeconds(0.2);
        setActive(lampScene1, true);
        co_await eng::waitSeconds(0.4);
    }
}

void TutorialsUI::stopLampBlink() {
    if (lampBlinking_) stopRoutine(lampBlink_);
    lampBlinking_ = false;
    // A blink stopped halfway still brings the lamp back on.
    setActive(lampScene1, true);
}

void TutorialsUI::playScene2() {
    startRoutine(CuteScene2());
}

eng::Routine TutorialsUI::CuteScene2() {
    if (eng::Light* l = lightTuto.get()) l->intensity = 0.1f;
    stopLampBlink();
    setActive(tuto1, false);
    setActive(tuto2, true);
    // To opaque black in 0.6 s, to transparent in 0.6 s, then a 1 s hold: the text appears after
    // 2.2 s, with about 4.3 s of the 6.5 s left to read it.
    co_await fade(world(), tuto2, eng::Color{0, 0, 0, 1}, 0.6);
    co_await fade(world(), tuto2, eng::Color{0, 0, 0, 0}, 0.6);
    co_await fade(world(), tuto2, eng::Color{0, 0, 0, 0}, 1);
    setActive(txtTuto, true);
}

eng::Routine TutorialsUI::IeFinishAfter(double seconds) {
    co_await eng::waitSeconds(seconds);
    if (!nextScene2) finish();
}

void TutorialsUI::NextScene1() {
    // This ends IeTutorial too, and with it the timed finish, so IeFinishAfter has to be started
    // below to take its place.
    stopAllRoutines();
    lampBlinking_ = false;
    playScene2();
    startRoutine(IeFinishAfter(6.5));
}

void TutorialsUI::NextScene2() {
    setActive(txtTuto, false);
    stopAllRoutines();
    lampBlinking_ = false;
    finish();
}

void TutorialsUI::finish() {
    setActive(txtTuto, false);
    GameController* gc = GameController::ins.get();
    UIManager* ui = UIManager::ins.get();
    if (!gc || !ui) return;
    gc->PlayGame();
    // When PlayGame leaves inGame false, the screens stay as they are rather than opening play
    // without a map.
    if (!gc->inGame) return;
    ui->ShowUI(MenuUI::GamePlay);
    // As after the home screen's play button: the new map's counters.
    if (GamePlayUI* g = ui->gamePlay.get()) g->UpdateItemFirst(gc->numLevel);
    if (AudioManager* a = AudioManager::ins.get()) a->PlayBackGround();
}
