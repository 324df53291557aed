/*
 * Runs one map at a time. Starting a map removes the old map, player and drone, creates the new
 * map, and only then spawns the player and drone, because their positions are read from the new
 * MapController. Mission targets, counters and the opening view follow once those exist. A revive
 * keeps the map and replaces just the player and the drone. Both paths clear moveDrone, the flag
 * that ChangeDrone toggles, so play resumes with the player in control.
 */
#include "core/GameController.h"

#include "core/GameManager.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/CameraFilters.h"
#include "player/DroneMovement.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"
#include "services/AppOpenAdManager.h"
#include "services/ManagerAds.h"
#include "ui/GamePlayUI.h"
#include "ui/PopupManager.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(GameController);

// rewardPopupRequests_ is not visited here, so code that walks the fields does not see it.
void GameController::fields(eng::FieldVisitor& f) {
    f("theNumberOfItems", theNumberOfItems);
    f("numberKeys", numberKeys);
    f("itemFutiles", itemFutiles);
    f("playerPrefab", playerPrefab);
    f("dronePrefab", dronePrefab);
    f("playerMovement", playerMovement);
    f("droneObject", droneObject);
    f("mapController", mapController);
    f("droneControl", droneControl);
    f("cameraBlend", cameraBlend);
    f("tvLedFilter", tvLedFilter);
    f("nightVisionFilter", nightVisionFilter);
    f("speedPlayer", speedPlayer);
    f("timeShowRewards", timeShowRewards);
    f("numLevel", numLevel);
    f("numberMissions", numberMissions);
    f("numberConditions", numberConditions);
    f("vtSpawnAgain", vtSpawnAgain);
    f("inGame", inGame);
    f("loseGame", loseGame);
    f("showRewards", showRewards);
    f("moveDrone", moveDrone);
}

// The names are plain strings beside the C++ identifiers, so renaming a method leaves its entry
// here unchanged and a caller by name keeps working.
void GameController::methods(eng::MethodVisitor& m) {
    m("PlayGame", this, &GameController::PlayGame);
    m("PlayChapter", this, &GameController::PlayChapter);
    m("PlayAgain", this, &GameController::PlayAgain);
    m("UpdateLevel", this, &GameController::UpdateLevel);
    m("UpdateLevelChapter", this, &GameController::UpdateLevelChapter);
    m("SetCamPlayer", this, &GameController::SetCamPlayer);
    m("ChangeDrone", this, &GameController::ChangeDrone);
    m("TimeShowPoupRewards", this, &GameController::TimeShowPoupRewards);
    m("TimeShowPoupRewardsBox", this, &GameController::TimeShowPoupRewardsBox);
}

// GameManager binds the preferences too, so they are bound whichever of the two components is
// created first.
void GameController::onCreate() {
    ins = this;
    Prefs::bind(world());
}

// The test keeps a newer controller that has already taken over ins from being cleared by the old
// one going away.
void GameController::onDestroy() {
    if (ins.get() == this) ins.reset();
}

// Without a GameManager yet the toy tallies are left alone; startMap copies them again for each
// map.
void GameController::onEnable() {
    if (GameManager::ins) GameManager::ins->UpdateItemFutile();
}

// A missing ManagerAds or a set checkNotShowAds skips both the banner and the app-open ad.
void GameController::onFirstFrame() {
    ManagerAds* ads = ManagerAds::ins.get();
    if (!ads || ads->checkNotShowAds) return;
    ads->ShowBanner();
    if (AppOpenAdManager* open = AppOpenAdManager::ins.get()) open->ShowAppOpenAds();
}

// Null when there is no player or when the player has no look component, so callers must test the
// result.
SetCamControl* GameController::playerCam() const {
    PlayerMovement* p = playerMovement.get();
    return p ? p->setCamControl.get() : nullptr;
}

// Closing the in-game screen normally takes the player and the drone away, but
// a start or a revive can come while that screen stays up; the controller
// holds only one of each, so any still standing go here rather than stay in
// the world unreferenced, a whole player and drone more every restart.
void GameController::dropPlayerAndDrone() {
    // The player is found through its component, but the whole object is destroyed. Both
    // references are then cleared at once, so nothing later in the same call can reach the
    // outgoing objects.
    if (PlayerMovement* p = playerMovement.get()) world().destroy(&p->gameObject());
    if (eng::GameObject* d = droneObject.get()) world().destroy(d);
    playerMovement = nullptr;
    droneObject = nullptr;
}

eng::GameObject* GameController::spawnPlayer(const eng::Vec3& at) {
    eng::GameObject* o = world().instantiate(playerPrefab, at, eng::Quat(1, 0, 0, 0));
    playerMovement = o ? o->getComponent<PlayerMovement>() : nullptr;
    if (o && !playerMovement)
        eng::Log::error("GameController: player template \"" + playerPrefab.path + "\" has no PlayerMovement on its root");
    // speedPlayer replaces whatever speed the template carries, at every spawn and every revive.
    if (PlayerMovement* p = playerMovement.get()) p->speed = speedPlayer;
    return o;
}

// Needs mapController to be set already. Without posDrone the drone appears at the origin and an
// error is logged; an empty dronePrefab means there is no drone, which ChangeDrone copes with by
// testing each part.
void GameController::spawnDrone() {
    MapController* mc = mapController.get();
    eng::Vec3 at = mc && mc->posDrone ? mc->posDrone->position() : eng::Vec3(0, 0, 0);
    if (mc && !mc->posDrone) eng::Log::error("MapController on \"" + mc->gameObject().path() + "\": posDrone is not set");
    droneObject = dronePrefab.empty() ? nullptr : world().instantiate(dronePrefab, at, eng::Quat(1, 0, 0, 0));
}

void GameController::PlayGame() { startMap(Prefs::LEVEL, true); }

// The index is used as given, with no clamping: one outside the table is logged by mapAt and
// nothing changes.
void GameController::PlayChapter(int32_t idChapter) { startMap(idChapter, false); }

// With fromLevel the index is brought into the table, while the stored LEVEL stays as it is: with
// 3 maps, LEVEL 5 plays map 2 and LEVEL -1 plays map 0. An empty table skips the upper clamp,
// which would otherwise yield -1, and is left to mapAt to report.
void GameController::startMap(int32_t index, bool fromLevel) {
    GameManager* gm = GameManager::ins.get();
    if (!gm) {
        eng::Log::error("GameController: no GameManager in the scene; cannot start a map");
        return;
    }
    // LEVEL can only pass the last map through the debug key: play the last map then.
    if (fromLevel && !gm->map.empty() && index >= static_cast<int32_t>(gm->map.size()))
        index = static_cast<int32_t>(gm->map.size()) - 1;
    // Below the first map only a hand-edited store can put it: play the first.
    if (fromLevel && index < 0) {
        eng::Log::warning("GameController: LEVEL " + std::to_string(index) + " is below the first map; playing map 0");
        index = 0;
    }
    // The row is looked up before anything is torn down, so a bad index leaves the running map
    // untouched.
    const Map* row = gm->mapAt(index);
    if (!row) return;

    moveDrone = false;
    inGame = true;
    loseGame = false;
    if (MapController* old = mapController.get()) world().destroy(&old->gameObject());
    mapController = nullptr;
    dropPlayerAndDrone();
    // SetCamPlayer and PlayAgain choose their case by numLevel, so it must be set before the
    // camera call below. Checkpoint 0 is where a revive happens until vtSpawnAgain is moved on.
    numLevel = index;
    vtSpawnAgain = 0;

    eng::GameObject* mapObj = world().instantiate(row->mapPrefab, eng::Vec3(0, 0, 0), eng::Quat(1, 0, 0, 0));
    mapController = mapObj ? mapObj->getComponent<MapController>() : nullptr;
    if (!mapController) {
        eng::Log::error("GameController: map template \"" + row->mapPrefab.path + "\" (map " + std::to_string(index) +
                        ") has no MapController on its root");
        // The old map is already gone at this point, so inGame has to be taken back.
        inGame = false;
        return;
    }
    // The last map's textures and sounds are given back once this one shows.
    world().noteContentChange();
    MapController& mc = *mapController;
    if (!mc.spawnPlayer) eng::Log::error("MapController on \"" + mc.gameObject().path() + "\": spawnPlayer is not set");
    spawnPlayer(mc.spawnPlayer ? mc.spawnPlayer->position() : eng::Vec3(0, 0, 0));
    spawnDrone();

    // After clamping, index differs from LEVEL and UpdateLevel would look up the wrong row. With 3
    // maps and LEVEL 5 it would ask for map 5 and set no targets, whereas UpdateLevelChapter(2)
    // takes them from the map really played.
    if (fromLevel && index == Prefs::LEVEL)
        UpdateLevel();
    else
        UpdateLevelChapter(index);
    // Every kind is cleared here, since copyTargets resets the count of the first condition's kind
    // only.
    for (auto& t : theNumberOfItems) t.number = 0;
    for (auto& k : numberKeys) k.number = 0;
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->tutorialsPaper = false;
    gm->UpdateItemFutile();
    if (ManagerAds* ads = ManagerAds::ins.get()) ads->CheckShowAds(row->showInter);
    // Comes last because it works on the look component of the player spawned above.
    SetCamPlayer();
}

// Writes a map's two mission conditions into the item kinds they name. A kind outside the list is
// logged and skipped without stopping the other one. If both conditions name the same kind,
// condition2 stands, being written last.
static void copyTargets(std::vector<TheNumberOfItems>& items, const Map& m, const std::string& where) {
    auto at = [&](int32_t i) -> TheNumberOfItems* {
        if (i >= 0 && static_cast<size_t>(i) < items.size()) return &items[static_cast<size_t>(i)];
        eng::Log::error(where + ": item kind " + std::to_string(i) + " has no entry in theNumberOfItems (" +
                        std::to_string(items.size()) + " entries)");
        return nullptr;
    };
    if (TheNumberOfItems* a = at(m.locationItem)) {
        a->number = 0;
        a->quantityToReach = m.condition1;
    }
    if (TheNumberOfItems* b = at(m.locationItem2)) b->quantityToReach = m.condition2;
}

// Uses LEVEL as stored, without the clamping of startMap; a value outside the table is logged and
// the targets stay as they were.
void GameController::UpdateLevel() { UpdateLevelChapter(Prefs::LEVEL); }

void GameController::UpdateLevelChapter(int32_t idChapter) {
    GameManager* gm = GameManager::ins.get();
    const Map* m = gm ? gm->mapAt(idChapter) : nullptr;
    if (!m) return;
    copyTargets(theNumberOfItems, *m, "map " + std::to_string(idChapter) + " (\"" + m->name + "\")");
}

// Sets the opening view for the first three maps. On later maps it returns before applyView, so
// the player keeps the view it was spawned with.
void GameController::SetCamPlayer() {
    SetCamControl* cam = playerCam();
    if (!cam) return;
    switch (numLevel) {
        case 0: cam->tempCamTarget = {0, -180}; break;
        case 1: cam->tempCamTarget = {0, -90}; break;
        case 2: cam->tempCamTarget = {0, 90}; break;
        default: return;
    }
    cam->applyView();
}

// Revives on the current map, which is switched back on in case it was inactive. The item and key
// counts and the targets are not touched here.
void GameController::PlayAgain() {
    MapController* mc = mapController.get();
    if (!mc) {
        eng::Log::error("GameController: PlayAgain without a map");
        return;
    }
    moveDrone = false;
    inGame = true;
    loseGame = false;
    mc->gameObject().setActive(true);

    // A checkpoint point, never the start point; bad data falls back to the start.
    eng::Transform* point = nullptr;
    // vtSpawnAgain picks the checkpoint and a random draw picks one of its points: with value 1
    // and three points, the draw gives 0, 1 or 2 within the second entry. The drawn reference can
    // itself be unset.
    if (vtSpawnAgain >= 0 && static_cast<size_t>(vtSpawnAgain) < mc->spawnAgains.size()) {
        auto& points = mc->spawnAgains[static_cast<size_t>(vtSpawnAgain)].pointSpawn;
        if (!points.empty())
            point = points[static_cast<size_t>(world().random().range(0, static_cast<int32_t>(points.size())))].get();
    }
    // Catches all three cases: no such checkpoint, a checkpoint without points, and a drawn point
    // that is unset.
    if (!point) {
        eng::Log::error("MapController on \"" + mc->gameObject().path() + "\": spawnAgains[" +
                        std::to_string(vtSpawnAgain) + "] has no usable point; reviving at spawnPlayer");
        point = mc->spawnPlayer.get();
    }
    // The old pair must go before the spawns overwrite the references that dropPlayerAndDrone
    // finds them by.
    dropPlayerAndDrone();
    spawnPlayer(point ? point->position() : eng::Vec3(0, 0, 0));
    spawnDrone();
    if (ManagerAds* ads = ManagerAds::ins.get()) ads->CheckShowAds(static_cast<float>(numLevel));
    // The reset names count from 1 and numLevel from 0, so map 0 goes with ResetMap1. It runs when
    // the new player and drone are already in place.
    switch (numLevel) {
        case 0: mc->ResetMap1(); break;
        case 1: mc->ResetMap2(); break;
        case 2: mc->ResetMap3(); break;
        default: break;
    }
}

// Hands control from player to drone or back, depending on moveDrone. The side being left shows
// its body and loses its camera target, its movement and its look component; the side taken over
// gets the reverse.
void GameController::ChangeDrone() {
    PlayerMovement* player = playerMovement.get();
    SetCamControl* pcam = player ? player->setCamControl.get() : nullptr;
    SetCamControl* dcam = droneObject ? droneObject->getComponent<SetCamControl>() : nullptr;
    DroneMovement* drone = droneObject ? droneObject->getComponent<DroneMovement>() : nullptr;
    GamePlayUI* ui = UIManager::ins ? UIManager::ins->gamePlay.get() : nullptr;
    auto showObj = [](const eng::Ref<eng::GameObject>& o, bool on) {
        if (eng::GameObject* g = o.get()) g->setActive(on);
    };
    auto showTf = [](const eng::Ref<eng::Transform>& t, bool on) {
        if (eng::Transform* x = t.get()) x->gameObject().setActive(on);
    };
    auto filters = [this](bool on) {
        if (eng::LedTvFilter* f = tvLedFilter.get()) f->setEnabled(on);
        if (eng::NightVisionFilter* f = nightVisionFilter.get()) f->setEnabled(on);
    };
    if (!moveDrone) {
        showObj(droneControl, true);
        filters(true);
        if (ui) {
            showObj(ui->btnTeleportDrone, false);
            showObj(ui->btnRewardSpeed, false);
            showObj(ui->btnUse, false);
            showObj(ui->btnJump, false);
        }
        if (pcam) {
            showTf(pcam->body, true);
            showTf(pcam->camTarget, false);
        }
        if (player) player->canMove = false;
        if (pcam) pcam->setEnabled(false);
        // The bound 8 is excluded, so this is a one in eight chance. The draw comes before the
        // pcam test and is therefore used up even when there is no look component.
        if (world().random().range(0, 8) == 4 && pcam) showObj(pcam->bodyGhost, true);
        if (dcam) {
            showTf(dcam->camTarget, true);
            if (drone) drone->canMove = true;
            dcam->setEnabled(true);
            showTf(dcam->body, false);
        }
        moveDrone = true;
    } else {
        showObj(droneControl, false);
        filters(false);
        if (ui) {
            showObj(ui->btnTeleportDrone, true);
            showObj(ui->btnUse, true);
            showObj(ui->btnJump, true);
            showObj(ui->btnRewardSpeed, true);
        }
        if (pcam) {
            // Hidden on every return, whether or not the draw had shown it.
            showObj(pcam->bodyGhost, false);
            showTf(pcam->body, false);
            showTf(pcam->camTarget, true);
        }
        if (player) player->canMove = true;
        if (pcam) pcam->setEnabled(true);
        if (dcam) {
            showTf(dcam->camTarget, false);
            if (drone) drone->canMove = false;
            dcam->setEnabled(false);
            showTf(dcam->body, true);
        }
        moveDrone = false;
    }
}

// The request is counted before the popup manager is looked for, so the counter also includes
// requests that could show nothing.
void GameController::showItemRewards() {
    ++rewardPopupRequests_;
    if (PopupManager::ins)
        PopupManager::ins->ShowPopup(PopupUI::ItemRewards);
    else
        eng::Log::warning("GameController: no PopupManager to offer the item reward");
}

// The two numbers are stored before the routine starts; a later call replaces them, so they
// describe the latest offer.
void GameController::TimeShowPoupRewards(int32_t numMiss, int32_t numCon) {
    numberMissions = numMiss;
    numberConditions = numCon;
    startRoutine(IeTimeShowPoupRewards());
}

void GameController::TimeShowPoupRewardsBox(int32_t numMiss, int32_t numCon) {
    numberMissions = numMiss;
    numberConditions = numCon;
    showRewards = false;
    startRoutine(IeTimeShowPoupRewardsBox());
}

// Waits in whole seconds on a copy of timeShowRewards, so later changes to the field do not affect
// a running timer. 30 gives 30 waits; 2.5 runs 1.5, 0.5, -0.5 and ends after 3 seconds. Zero or
// less never enters the loop and offers nothing.
eng::Routine GameController::IeTimeShowPoupRewards() {
    float remaining = timeShowRewards;
    while (remaining > 0) {
        co_await eng::waitSeconds(1);
        remaining -= 1;
        // showRewards is looked at only on the last step, so setting it at any time before then
        // suppresses the offer.
        if (remaining <= 0 && !showRewards) showItemRewards();
    }
}

// Uses a fixed delay and offers the popup whatever showRewards says by then.
eng::Routine GameController::IeTimeShowPoupRewardsBox() {
    co_await eng::waitSeconds(10);
    showItemRewards();
}
