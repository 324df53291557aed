// The shipped scenes end to end, headless: the loading bar into the game
// scene, the home screen's play button into the intro and its skip (on every
// map, since the button continues at LEVEL), a chapter button straight into
// play, and a scripted run of the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerMovement.h"
#include "ui/ChooseChapter.h"
#include "ui/GamePlayUI.h"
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

TEST_F(Flow, PlayWithALevelBelowTheFirstMapPlaysTheFirstMap) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    Prefs::LEVEL = -3;  // only a hand-edited store holds this
    load(1);
    run(0.1);
    UIManager::ins->homeUI->PlayGame();
    EXPECT_EQ(screen(), "IntroUI");
    ASSERT_TRUE(MapController::ins) << "a screen of play over no map";
    EXPECT_EQ(GameController::ins->numLevel, 0);
}

// What the in-game display draws when play starts: pictures for every item and
// toy it can show, and nothing where the last pick-up will appear.
TEST_F(Flow, TheInGameDisplayShowsPicturesAndNothingBeforeAPickUp) {
    Prefs::LEVEL = 0;
    load(1);
    run(0.1);
    UIManager::ins->homeUI->chooseChapter[0]->PlayChapter();
    ASSERT_EQ(screen(), "GamePlay");
    GamePlayUI* hud = UIManager::ins->gamePlay.get();
    ASSERT_NE(hud, nullptr);
    auto texture = [](eng::Image* img) {
        eng::Sprite* s = img ? img->spriteAsset() : nullptr;
        return s ? s->texture : nullptr;
    };
    for (eng::Image* blank : {hud->itemPickupUI.get(), hud->itemFly.get()}) {
        ASSERT_NE(texture(blank), nullptr);
        float most = 0;
        for (int y = 0; y < texture(blank)->height(); ++y)
            for (int x = 0; x < texture(blank)->width(); ++x) most = std::max(most, texture(blank)->getPixel(x, y).a);
        EXPECT_EQ(most, 0) << blank->gameObject().path() << " shows something before any pick-up";
    }
    // A picture, not a blob: clear corners and an inked edge round coloured parts.
    std::vector<std::pair<std::string, eng::Sprite*>> icons;
    for (size_t i = 0; i < hud->imgItems.size(); ++i)
        icons.emplace_back("imgItems[" + std::to_string(i) + "]", hud->imgItems[i].get());
    for (size_t i = 0; i < hud->imgItemFutile.size(); ++i)
        icons.emplace_back("imgItemFutile[" + std::to_string(i) + "]", hud->imgItemFutile[i].get());
    for (size_t i = 0; i < hud->itemFutile.size(); ++i)
        icons.emplace_back("itemFutile[" + std::to_string(i) + "]",
                           hud->itemFutile[i] ? hud->itemFutile[i]->spriteAsset() : nullptr);
    for (auto& [what, sprite] : icons) {
        SCOPED_TRACE(what);
        ASSERT_NE(sprite, nullptr);
        const eng::Texture& t = *sprite->texture;
        EXPECT_EQ(t.getPixel(0, 0).a, 0);
        EXPECT_EQ(t.getPixel(t.width() - 1, t.height() - 1).a, 0);
        std::set<uint32_t> colours;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const eng::Color c = t.getPixel(x, y);
                if (c.a < 1) continue;
                colours.insert(static_cast<uint32_t>(c.r * 15) << 8 | static_cast<uint32_t>(c.g * 15) << 4 |
                               static_cast<uint32_t>(c.b * 15));
            }
        EXPECT_GE(colours.size(), 3u);
    }
    for (size_t i = 0; i < hud->itemFutile.size(); ++i)
        EXPECT_EQ(hud->itemFutile[i]->spriteAsset(), hud->imgItemFutile[i].get())
            << "the toy row shows each toy's own picture";
}

// ---- the intro on the later maps ------------------------------------------------
// With LEVEL at 1 or 2 the play button runs the intro over the second or third
// map, which must carry its own rig in its own start room: an intro over a map
// without one leaves the player hidden for 30 s with nothing to watch.

class LaterMapIntro : public Flow {
protected:
    MapController* map = nullptr;

    void playFromHome(int level) {
        Prefs::LEVEL = level;
        load(1);
        run(0.1);
        ASSERT_EQ(screen(), "HomeUI");
        UIManager::ins->homeUI->PlayGame();
        ASSERT_EQ(screen(), "IntroUI");
        ASSERT_EQ(GameController::ins->numLevel, level);
        map = MapController::ins.get();
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->camIntro.size(), 5u);
        ASSERT_EQ(map->posMoveIntro.size(), 3u);
        ASSERT_EQ(map->doorIntro.size(), 2u);
        for (auto& c : map->camIntro) ASSERT_TRUE(c);
        for (auto& p : map->posMoveIntro) ASSERT_TRUE(p);
        ASSERT_TRUE(map->doorIntro[0] && map->doorIntro[1]);
        ASSERT_TRUE(map->childPlayer && map->oldPlayer && map->posMoveOldIntro);
    }

    eng::PhysicsWorld& physics() { return eng::PhysicsWorld::of(world); }

    // The name of the first wall on the straight line between two points, or
    // "" when none stands in between.
    std::string wallBetween(const eng::Vec3& a, const eng::Vec3& b) {
        const eng::Vec3 d = b - a;
        const float len = glm::length(d);
        eng::RaycastHit hit;
        if (!physics().raycast({a, d / len}, len, hit)) return "";
        const std::string name = hit.transform() ? hit.transform()->gameObject().name() : "?";
        return name.rfind("Wall", 0) == 0 ? name : "";
    }

    eng::Vec3 startEye() const { return map->spawnPlayer->position() + eng::Vec3(0, 2.6f, 0); }

    void expectInPlayWithThePlayerShownAndGrounded() {
        EXPECT_EQ(screen(), "GamePlay");
        EXPECT_EQ(activeIntroCameras(), 0);
        EXPECT_FALSE(map->childPlayer->gameObject().activeSelf());
        EXPECT_FALSE(map->oldPlayer->activeSelf());
        ASSERT_TRUE(GameController::ins->playerMovement);
        PlayerMovement& p = *GameController::ins->playerMovement;
        EXPECT_TRUE(p.gameObject().activeInHierarchy());
        run(0.5);
        EXPECT_TRUE(p.isGrounded);
        const eng::Vec3 at = p.transform().position(), start = map->spawnPlayer->position();
        EXPECT_NEAR(at.y, 0.0f, 0.3f);
        EXPECT_NEAR(at.x, start.x, 0.5f);
        EXPECT_NEAR(at.z, start.z, 0.5f);
    }
};

class LaterMapFullIntro : public LaterMapIntro, public ::testing::WithParamInterface<int> {};

TEST_P(LaterMapFullIntro, RigStandsInTheMapsOwnStartRoom) {
    playFromHome(GetParam());
    run(0.1);  // the colliders have taken their places
    // Every shot is taken from open floor within sight of the start, and the
    // figures walk on that room's floor.
    for (size_t i = 0; i < map->camIntro.size(); ++i) {
        const eng::Vec3 cam = map->camIntro[i]->transform().position();
        EXPECT_FALSE(physics().checkSphere(cam, 0.3f, eng::kAllLayers)) << "camera " << i << " is inside something";
        EXPECT_EQ(wallBetween(cam, startEye()), "") << "camera " << i << " does not see the start";
    }
    std::vector<eng::Transform*> walk;
    for (auto& p : map->posMoveIntro) walk.push_back(p.get());
    walk.push_back(map->posMoveOldIntro.get());
    for (size_t i = 0; i < walk.size(); ++i) {
        const eng::Vec3 at = walk[i]->position();
        eng::RaycastHit hit;
        ASSERT_TRUE(physics().raycast({at + eng::Vec3(0, 1, 0), {0, -1, 0}}, 2, hit)) << "walk target " << i;
        EXPECT_NEAR(hit.point.y, 0.0f, 0.05f) << "walk target " << i;
        EXPECT_EQ(wallBetween(at + eng::Vec3(0, 1.5f, 0), startEye()), "") << "walk target " << i;
    }
}

TEST_P(LaterMapFullIntro, PlayLandsInPlayAfterThirtySeconds) {
    playFromHome(GetParam());
    run(29.8);
    EXPECT_EQ(screen(), "IntroUI");
    EXPECT_EQ(activeIntroCameras(), 1) << "the last shot is still up";
    EXPECT_FALSE(GameController::ins->playerMovement->gameObject().activeSelf());
    run(0.4);
    expectInPlayWithThePlayerShownAndGrounded();
    EXPECT_EQ(eng::Analytics::of(world).count("PLAY_LEVEL_00" + std::to_string(GetParam() + 1)), 1);
}

INSTANTIATE_TEST_SUITE_P(SecondAndThirdMap, LaterMapFullIntro, ::testing::Values(1, 2));

// Skips while a tween is pending: the first fade, the doors opening for the
// child, the doors opening for the second figure.
class LaterMapSkip : public LaterMapIntro, public ::testing::WithParamInterface<std::tuple<int, double>> {};

TEST_P(LaterMapSkip, SkipPutsTheRigAwayWithTheDoorsClosed) {
    const auto [level, skipAt] = GetParam();
    playFromHome(level);
    run(skipAt);
    UIManager::ins->introUI->SkipIntro();
    run(6);  // whatever was pending has had its time
    EXPECT_FLOAT_EQ(map->introBlendTime(), 0);
    EXPECT_NEAR(map->doorIntro[0]->localPosition().x, -0.01869608f, 1e-6f);
    EXPECT_NEAR(map->doorIntro[1]->localPosition().x, 0.01869607f, 1e-6f);
    // Closed means the doorway is shut where the player could walk through it:
    // from the room side, each half of the doorway meets its own door.
    eng::Transform* frame = map->doorIntro[0]->parent();
    ASSERT_NE(frame, nullptr);
    const eng::Vec3 fwd = frame->forward(), right = frame->right();
    const std::pair<float, eng::Transform*> halves[] = {{-0.75f, map->doorIntro[0].get()}, {0.75f, map->doorIntro[1].get()}};
    for (const auto& [offset, door] : halves) {
        eng::RaycastHit hit;
        ASSERT_TRUE(physics().raycast({frame->position() - fwd * 2.0f + right * offset, fwd}, 3, hit)) << offset;
        EXPECT_EQ(hit.transform(), door) << offset;
    }
    expectInPlayWithThePlayerShownAndGrounded();
}

INSTANTIATE_TEST_SUITE_P(SecondAndThirdMap, LaterMapSkip,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(0.3, 10.0, 15.9)));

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
