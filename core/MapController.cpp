/*
 * Runs a map's scripted sequences on the objects its template names. The intro is one routine that
 * awaits tweens and clock times in turn; it ends in finishIntro, or early in NextIntro, and both
 * hand over to the player and the gameplay screen. Intro tweens are owned by this component, which
 * is how a skip can end them all together. The colour puzzle checks its pieces, marks them solved
 * and moves an object, and the ResetMap methods restore parts of a map according to the game
 * controller's vtSpawnAgain. Missing scene parts are mostly skipped, so a map need not fill in
 * every field.
 */
#include "core/MapController.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/PreConsts.h"
#include "interaction/Items.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"
#include "ui/GamePlayUI.h"
#include "ui/IntroUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(MapController);

void MapController::fields(eng::FieldVisitor& f) {
    f("birdsPrefabs", birdsPrefabs);
    f("enemyController", enemyController);
    f("parentBirds", parentBirds);
    f("miniGames", miniGames);
    f("itemCondition", itemCondition);
    f("pointMoveAI", pointMoveAI);
    f("pointSpawnDrone", pointSpawnDrone);
    f("locationTeleport", locationTeleport);
    f("spawnAgains", spawnAgains);
    f("spawnPlayer", spawnPlayer);
    f("posDrone", posDrone);
    f("endPlayer", endPlayer);
    f("objEndGame", objEndGame);
    f("toysMax", toysMax);
    f("toys", toys);
    f("numberSword", numberSword);
    f("checkKeyCard", checkKeyCard);
    f("imgChangeColorPre", imgChangeColorPre);
    f("changeTextMap2", changeTextMap2);
    f("miniGameTrue", miniGameTrue);
    f("childPlayer", childPlayer);
    f("oldPlayer", oldPlayer);
    f("camIntro", camIntro);
    f("posMoveIntro", posMoveIntro);
    f("posMoveOldIntro", posMoveOldIntro);
    f("doorIntro", doorIntro);
    f("setActiveTrueObj", setActiveTrueObj);
    f("removeObj", removeObj);
}

void MapController::methods(eng::MethodVisitor& m) {
    m("IntroGame", this, &MapController::IntroGame);
    m("NextIntro", this, &MapController::NextIntro);
    m("ChangeColorMap1", this, &MapController::ChangeColorMap1);
    m("MovePosition", this, &MapController::MovePosition);
    m("MoveRotation", this, &MapController::MoveRotation);
    m("ResetMap1", this, &MapController::ResetMap1);
    m("ResetMap2", this, &MapController::ResetMap2);
    m("ResetMap3", this, &MapController::ResetMap3);
}

void MapController::onCreate() { ins = this; }

void MapController::onDestroy() {
    // Another map may have taken over ins in its onCreate before this one is destroyed, so it is
    // cleared only while it still points here.
    if (ins.get() == this) ins.reset();
}

void MapController::onDisable() {
    // This runs on every disable, not just on destruction, so objects listed here do not come back
    // when the map is reactivated.
    for (auto& r : removeObj)
        if (eng::GameObject* o = r.get()) world().destroy(o);
}

// ---- intro helpers -------------------------------------------------------------

namespace {

IntroUI* introScreen() { return UIManager::ins ? UIManager::ins->introUI.get() : nullptr; }

void setActive(const eng::Ref<eng::GameObject>& r, bool on) {
    if (eng::GameObject* o = r.get()) o->setActive(on);
}
void setActive(const eng::Ref<eng::Transform>& r, bool on) {
    if (eng::Transform* t = r.get()) t->gameObject().setActive(on);
}

}  // namespace

void MapController::setBlendTime(float seconds) {
    // Stored even when there is no camera brain, so introBlendTime still reports the last value
    // asked for.
    blendTime_ = seconds;
    GameController* gc = GameController::ins.get();
    if (eng::CameraBrain* brain = gc ? gc->cameraBlend.get() : nullptr) brain->setDefaultBlendTime(seconds);
}

void MapController::showCam(size_t i, bool on) {
    if (i < camIntro.size()) setActive(camIntro[i], on);
}

void MapController::showPlayer(bool on) {
    GameController* gc = GameController::ins.get();
    PlayerMovement* p = gc ? gc->playerMovement.get() : nullptr;
    if (p) p->gameObject().setActive(on);
}

void MapController::setIntroPicture(const eng::Color& c) {
    IntroUI* ui = introScreen();
    if (eng::Image* img = ui ? ui->mainIntro.get() : nullptr) img->color = c;
}

void MapController::showIntroText(bool on) {
    if (IntroUI* ui = introScreen()) setActive(ui->txtIntro, on);
}

eng::Tween MapController::fadeIntroPicture(const eng::Color& to, double seconds) {
    IntroUI* ui = introScreen();
    eng::Image* img = ui ? ui->mainIntro.get() : nullptr;
    if (!img) return world().tweens().delayedCall(this, seconds, [] {});
    // The tween's callbacks hold a Ref instead of the raw pointer, because the image can be
    // destroyed while the fade is still running.
    eng::Ref<eng::Image> ref(img);
    return world()
        .tweens()
        .color(
            *img, [ref] { return ref ? ref->color : eng::Color::clear(); },
            [ref](const eng::Color& c) {
                if (ref) ref->color = c;
            },
            to, seconds)
        .setOwner(this);
}

// The doors slide `apart` metres to either side of where they stood shut (0
// shuts them), over 1 s after `delay`; the right door's tween ends the step.
eng::Tween MapController::slideDoors(float apart, double delay) {
    auto& tw = world().tweens();
    eng::Tween last;
    // Targets are measured from doorsShut_, not from where the doors are now, so repeated calls
    // never add up. With apart 0.035 the left door goes to its shut x minus 0.035 and the right
    // one to plus 0.035.
    for (size_t i = 0; i < 2 && i < doorIntro.size(); ++i) {
        eng::Transform* door = doorIntro[i].get();
        if (!door) continue;
        const float dx = i == 0 ? -apart : apart;
        last = tw.localMove(*door, doorsShut_[i] + eng::Vec3(dx, 0, 0), 1).setDelay(delay).setOwner(this);
    }
    return last ? last : tw.delayedCall(this, delay + 1, [] {});
}

eng::Tween MapController::walkChild(size_t target, double seconds) {
    eng::Transform* child = childPlayer.get();
    eng::Transform* to = target < posMoveIntro.size() ? posMoveIntro[target].get() : nullptr;
    auto& tw = world().tweens();
    if (!child || !to) return tw.delayedCall(this, seconds, [] {});
    // The anchor's local position is used directly as the figure's own, so the two need the same
    // parent space for the figure to arrive at the anchor.
    return tw.localMove(*child, to->localPosition(), seconds).setEase(eng::Ease::Linear).setOwner(this);
}

void MapController::turnChild(float yaw) {
    // Callers do not await this, so the 0.2 s turn plays during the first part of the next walk.
    if (eng::Transform* child = childPlayer.get()) world().tweens().localRotate(*child, {0, yaw, 0}, 0.2).setOwner(this);
}

// ---- the intro -----------------------------------------------------------------

void MapController::IntroGame() { startRoutine(IEIntroGame()); }

// A skip stops this routine and kills the tweens it is waiting on, so no step
// after the one under way runs.
eng::Routine MapController::IEIntroGame() {
    const double start = world().time().time;
    // Waits until t seconds after the intro began, not for t seconds. At 0.5 s, at(8.5) waits
    // about 8 s, so small overruns in earlier steps do not push later ones back.
    auto at = [this, start](double t) { return eng::waitSeconds(start + t - world().time().time); };
    // The shut positions have to be recorded before the first slide, since slideDoors computes
    // every target from them.
    for (size_t i = 0; i < 2; ++i)
        if (eng::Transform* door = i < doorIntro.size() ? doorIntro[i].get() : nullptr) doorsShut_[i] = door->localPosition();

    // The first room, seen from the first camera.
    showPlayer(false);
    setActive(childPlayer, true);
    if (AudioManager::ins) AudioManager::ins->PlayOther(PreConsts::AUDIO_IntroGame);
    setIntroPicture(eng::Color::clear());
    showIntroText(false);
    showCam(0, true);
    // The picture is already clear, so this fade changes nothing visible and serves as a
    // half-second wait that a skip can kill.
    co_await fadeIntroPicture(eng::Color::clear(), 0.5);

    // A long glide to the second camera.
    setBlendTime(15);
    // The blend time is set before the cameras are swapped so that the swap itself uses it.
    showCam(0, false);
    showCam(1, true);
    co_await at(8.5);

    // The doors open, and the figure walks out as they shut behind it.
    co_await slideDoors(kDoorSlide);
    // Not awaited: the doors take 1 s to shut while the first 0.75 s walk is already under way.
    slideDoors(0);
    if (eng::Transform* child = childPlayer.get())
        if (auto* anim = child->gameObject().getComponent<eng::Animator>()) anim->setEnabled(true);
    co_await walkChild(0, 0.75);
    turnChild(270);
    co_await walkChild(1, 0.75);
    turnChild(180);
    co_await walkChild(2, 1);

    // The title holds on white for three seconds.
    setIntroPicture(eng::Color::white());
    showIntroText(true);
    // White to white, again used purely as a timer.
    co_await fadeIntroPicture(eng::Color::white(), 3);

    // A cut to the second figure coming through the doors, which shut again.
    setIntroPicture(eng::Color::clear());
    showIntroText(false);
    setActive(childPlayer, false);
    setActive(oldPlayer, true);
    // A blend time of zero turns the camera swap below into a cut.
    setBlendTime(0);
    showCam(1, false);
    showCam(2, true);
    if (oldPlayer && posMoveOldIntro)
        world().tweens().localMove(oldPlayer->transform(), posMoveOldIntro->localPosition(), 1).setOwner(this);
    slideDoors(kDoorSlide);
    // Both slides are started together; the 1 s delay holds the closing one back until the opening
    // one has finished.
    slideDoors(0, 1);
    co_await fadeIntroPicture(eng::Color::clear(), 0.5);

    // Two glides over the map.
    setBlendTime(4);
    showCam(2, false);
    showCam(3, true);
    co_await fadeIntroPicture(eng::Color::clear(), 4.5);
    setBlendTime(9.5f);
    showCam(3, false);
    showCam(4, true);

    // The awaited steps add up to about 20 s by now: 8.5, then 1 for the doors, 2.5 walking, 3 for
    // the title, 0.5 and 4.5. That leaves about 10 s, enough for the 9.5 s glide to finish.
    co_await at(30);
    finishIntro();
}

void MapController::finishIntro() {
    // Zero blend time comes first, so the view cuts to the player instead of gliding there. Only
    // the last camera needs switching off, as the routine has already turned off the others.
    setBlendTime(0);
    setActive(oldPlayer, false);
    showCam(4, false);
    showPlayer(true);
    if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::GamePlay);
    if (UIManager::ins && UIManager::ins->gamePlay && GameController::ins)
        UIManager::ins->gamePlay->UpdateItemFirst(GameController::ins->numLevel);
}

void MapController::NextIntro() {
    // The routine is stopped before its tweens are killed, so it cannot resume and start new ones.
    stopAllRoutines();
    // Tweens still under way would carry the doors open again after they
    // were put back: end every intro tween with the routine.
    world().tweens().killTarget(this);
    // The doors go to fixed local positions, not to doorsShut_, so a template whose doors rest
    // elsewhere needs these numbers changed too.
    if (doorIntro.size() > 0 && doorIntro[0]) doorIntro[0]->setLocalPosition({-0.01869608f, 1.110223e-18f, -0.006f});
    if (doorIntro.size() > 1 && doorIntro[1])
        doorIntro[1]->setLocalPosition({0.01869607f, 1.110223e-18f, -0.005999994f});
    // A skip can come at any step, so every camera and both figures are switched off whatever the
    // intro had reached.
    for (auto& c : camIntro) setActive(c, false);
    setBlendTime(0);
    setActive(childPlayer, false);
    setActive(oldPlayer, false);
    showPlayer(true);
    if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::GamePlay);
    if (UIManager::ins && UIManager::ins->gamePlay && GameController::ins)
        UIManager::ins->gamePlay->UpdateItemFirst(GameController::ins->numLevel);
}

// ---- colour puzzle -------------------------------------------------------------

const MiniGame* MapController::miniGame(int32_t i) const {
    // The pointer returned leads into miniGames, so it holds only while that list is not resized.
    // Callers take null as a reason to do nothing.
    if (i >= 0 && static_cast<size_t>(i) < miniGames.size()) return &miniGames[static_cast<size_t>(i)];
    eng::Log::error("MapController on \"" + gameObject().path() + "\": miniGames[" + std::to_string(i) +
                    "] does not exist (" + std::to_string(miniGames.size()) + " puzzles)");
    return nullptr;
}

void MapController::ChangeColorMap1(int32_t sttMiniGame) {
    const MiniGame* g = miniGame(sttMiniGame);
    if (!g) return;
    // All pieces are checked before any is changed, so one missing or unsolved piece leaves the
    // whole puzzle untouched. An empty list passes the check.
    for (auto& r : g->items) {
        eng::GameObject* piece = r.get();
        Items* item = piece ? piece->getComponent<Items>() : nullptr;
        if (!item || !item->checkMiniGame) return;
    }
    for (auto& r : g->items) {
        // No null checks are needed here, because the loop above returned unless every piece and
        // its Items component existed.
        Items* item = r->getComponent<Items>();
        if (eng::Material* m = item->material.get()) {
            m->setColor(item->colorCompleted);
            m->setEmissionColor(eng::Color::green());
        }
        r->setTag(PreConsts::TAG_UNTAGGED);
    }
    if (GameController::ins) GameController::ins->showRewards = true;
    if (AudioManager::ins) AudioManager::ins->PlayOther(PreConsts::AUDIO_COMPLETEDCOLOR);
    MovePosition(sttMiniGame);
}

void MapController::MovePosition(int32_t sttMi) {
    const MiniGame* g = miniGame(sttMi);
    if (!g || !g->moveObj || g->rotations == Rotation::NONE) return;
    eng::Transform& t = *g->moveObj;
    // The rotation field serves as a distance added to the current position. With MOVEY and 3, an
    // object at y 1 ends at y 4, and a second call after that takes it to y 7.
    eng::Vec3 to = t.localPosition();
    switch (g->rotations) {
        case Rotation::MOVEX: to.x += g->rotation; break;
        case Rotation::MOVEY: to.y += g->rotation; break;
        case Rotation::MOVEZ: to.z += g->rotation; break;
        case Rotation::NONE: return;
    }
    world().tweens().localMove(t, to, 2);
}

void MapController::MoveRotation(int32_t sttMi) {
    const MiniGame* g = miniGame(sttMi);
    if (!g || !g->moveObj) return;
    // Unlike MovePosition, the target is absolute and the other two axes become 0: MOVEY with 90
    // ends at (0, 90, 0) whatever the starting angle, so repeating the call changes nothing more.
    eng::Vec3 to{0, 0, 0};
    switch (g->rotations) {
        case Rotation::MOVEX: to.x = g->rotation; break;
        case Rotation::MOVEY: to.y = g->rotation; break;
        case Rotation::MOVEZ: to.z = g->rotation; break;
        case Rotation::NONE: return;
    }
    world().tweens().localRotate(*g->moveObj, to, 1.5);
}

// ---- resets after a revive -----------------------------------------------------

void MapController::ResetMap1() {
    // With no game controller the value falls back to 0, the case that restores the most.
    const int32_t vt = GameController::ins ? GameController::ins->vtSpawnAgain : 0;
    if (eng::GameObject* old = enemyController.get()) world().destroy(old);
    // Cleared before the new monster is made, so an empty or failed template leaves no reference
    // to the destroyed one.
    enemyController = nullptr;
    if (!birdsPrefabs.empty()) {
        eng::GameObject* parent = parentBirds ? &parentBirds->gameObject() : nullptr;
        if (eng::GameObject* birds = world().instantiate(birdsPrefabs, parent)) {
            birds->transform().setLocalPosition({0.0124f, -0.0246f, -0.0001f});
            enemyController = birds;
            // The fresh monster starts switched off, and this method does not switch it on.
            birds->setActive(false);
        }
    }
    // Brings back the objects that LoseEnding::Lose hides when asked to. The monster above is
    // replaced for every value, these only for 0 and 1.
    if (vt == 0 || vt == 1)
        for (auto& o : setActiveTrueObj) setActive(o, true);
}

void MapController::ResetMap2() {
    const int32_t vt = GameController::ins ? GameController::ins->vtSpawnAgain : 0;
    // Stricter than ResetMap1: a value of 1 leaves the list as it is.
    if (vt == 0)
        for (auto& o : setActiveTrueObj) setActive(o, true);
}

void MapController::ResetMap3() {
    const int32_t vt = GameController::ins ? GameController::ins->vtSpawnAgain : 0;
    // This reset touches only the player's camera; it reactivates no objects.
    if (vt != 0) return;
    if (SetCamControl* cam = GameController::ins ? GameController::ins->playerCam() : nullptr) {
        cam->tempCamTarget = {0, 90};
        cam->applyView();
    }
}
