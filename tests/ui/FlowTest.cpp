// The shipped scenes end to end, headless: the loading bar into the game
// scene, the home screen's play button into the intro and its skip, a chapter
// button straight into play, and a scripted run of the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerMovement.h"
#include "ui/ChooseChapter.h"
#include "ui/HomeUI.h"
#include "ui/IntroUI.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(KEYCARD_SOURCE_DIR) + "/assets";
constexpr double kFrame = 1.0 / 60;

class Flow : public ::testing::Test {
protected:
    eng::World world;
    std::unique_ptr<eng::SceneLoader> loader;

    void SetUp() override {
        world.assets().setDataDir(kData);
        eng::registerRenderAssets(world.assets());
        eng::installAudio(world);
        eng::installUi(world);
        eng::installPhysics(world);
        Prefs::bind(world);
        loader = std::make_unique<eng::SceneLoader>(kData);
        std::string err;
        ASSERT_TRUE(loader->open(err)) << err;
        world.setSceneProvider(loader.get());
    }

    void load(int index) {
        std::string err;
        ASSERT_TRUE(world.loadSceneNow(index, err)) << err;
    }
    void run(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) world.step(kFrame);
    }
    std::string screen() const { return UIManager::ins ? UIManager::ins->shownScreens() : "no UIManager"; }
    int activeIntroCameras() const {
        int n = 0;
        if (MapController* m = MapController::ins.get())
            for (auto& c : m->camIntro) n += c && c->activeSelf();
        return n;
    }
};

TEST_F(Flow, LoadingBarFillsForThreeSecondsThenTheGameSceneOpensOnHome) {
    load(0);
    eng::Image* bar = world.find("LoadingCanvas/BarBack/Bar")->getComponent<eng::Image>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);
    run(1.5);
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.02f);
    EXPECT_EQ(world.activeSceneIndex(), 0);
    run(1.4);
    EXPECT_EQ(world.activeSceneIndex(), 0) << "not before the 3 s are up";
    run(0.2);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    run(0.1);
    EXPECT_EQ(screen(), "HomeUI");
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 0.5f);
}

TEST_F(Flow, PlayRunsTheIntroAndSkipEndsItAtOnce) {
    load(1);
    run(0.1);
    ASSERT_EQ(screen(), "HomeUI");
    UIManager::ins->homeUI->PlayGame();
    EXPECT_EQ(screen(), "IntroUI");
    ASSERT_TRUE(MapController::ins);
    run(10);  // the doors have opened and the child is walking
    EXPECT_EQ(activeIntroCameras(), 1);
    UIManager::ins->introUI->SkipIntro();
    EXPECT_EQ(screen(), "GamePlay");
    run(6);  // any tween that was pending has had its time
    EXPECT_EQ(activeIntroCameras(), 0);
    MapController* m = MapController::ins.get();
    EXPECT_FALSE(m->childPlayer->gameObject().activeSelf());
    EXPECT_FALSE(m->oldPlayer->activeSelf());
    EXPECT_NEAR(m->doorIntro[0]->localPosition().x, -0.01869608f, 1e-6f);
    EXPECT_NEAR(m->doorIntro[1]->localPosition().x, 0.01869607f, 1e-6f);
    ASSERT_TRUE(GameController::ins->playerMovement);
    EXPECT_TRUE(GameController::ins->playerMovement->gameObject().activeInHierarchy());
    EXPECT_EQ(eng::Analytics::of(world).count("START_LEVEL_001"), 1);
    EXPECT_EQ(eng::Analytics::of(world).count("PLAY_LEVEL_001"), 1);
}

TEST_F(Flow, TheWholeIntroLandsInPlayAfterThirtySeconds) {
    load(1);
    run(0.1);
    UIManager::ins->homeUI->PlayGame();
    run(29.8);
    EXPECT_EQ(screen(), "IntroUI");
    run(0.4);
    EXPECT_EQ(screen(), "GamePlay");
    EXPECT_EQ(activeIntroCameras(), 0);
}

TEST_F(Flow, ChapterButtonStartsItsMapWithoutTheIntro) {
    Prefs::LEVEL = 2;
    load(1);
    run(0.1);
    ChooseChapter* third = UIManager::ins->homeUI->chooseChapter[2].get();
    ASSERT_NE(third, nullptr);
    third->PlayChapter();
    EXPECT_EQ(screen(), "GamePlay");
    EXPECT_EQ(GameController::ins->numLevel, 2);
    EXPECT_EQ(activeIntroCameras(), 0);
    EXPECT_EQ(Prefs::LEVEL, 2);
}

// Every map row starts: its template loads, the player stands on the floor
// at the map's start and stays there.
TEST_F(Flow, EveryMapStartsWithThePlayerOnItsFloor) {
    load(1);
    run(0.1);
    for (int level = 0; level < 3; ++level) {
        Prefs::LEVEL = level;
        UIManager::ins->ShowUI(MenuUI::HomeUI);
        GameController::ins->PlayGame();
        UIManager::ins->ShowUI(MenuUI::GamePlay);
        ASSERT_TRUE(MapController::ins) << "map " << level;
        const eng::Vec3 start = MapController::ins->spawnPlayer->position();
        run(2);
        ASSERT_TRUE(GameController::ins->playerMovement) << "map " << level;
        const eng::Vec3 at = GameController::ins->playerMovement->transform().position();
        EXPECT_NEAR(at.y, 0.0f, 0.3f) << "map " << level << " the player fell or floats";
        EXPECT_NEAR(at.x, start.x, 0.5f);
        EXPECT_NEAR(at.z, start.z, 0.5f);
        EXPECT_TRUE(GameController::ins->playerMovement->isGrounded) << "map " << level;
        EXPECT_EQ(MapController::ins->spawnAgains.size() >= 2, true);
        for (auto& cp : MapController::ins->spawnAgains) EXPECT_GE(cp.pointSpawn.size(), 2u);
    }
}

// The real program, headless, driven by a scenario file kept beside this test.
TEST(Program, ScenarioGoesFromLoadingToPlay) {
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "keycard";
    ASSERT_TRUE(fs::exists(exe)) << exe;
    const fs::path dir = fs::temp_directory_path() / ("keycard-ui-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + exe.string() + " --headless --data " + kData + " --prefs " +
                            (dir / "prefs.json").string() + " --scenario " + KEYCARD_SOURCE_DIR +
                            "/tests/ui/data/home_to_play.scenario > " + (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::string out;
    if (FILE* f = std::fopen((dir / "out.txt").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    fs::remove_all(dir);
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
}

}  // namespace
