#pragma once
// The program's start-up (app/Program.cpp), without a window: the real scene
// files and a preference file of its own in a temporary folder, brought from
// the loading bar to the home screen and, when asked, through the intro into
// play. Shared by the benchmarks that time frames of the real game; like
// CountingMalloc.h, which it brings, it goes in one .cpp of a program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/CountingMalloc.h"
#include "core/GameController.h"
#include "core/MapController.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Settings.h"
#include "platform/services/SimulatedServices.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerMovement.h"
#include "ui/HomeUI.h"
#include "ui/IntroUI.h"
#include "tests/support/CountingNew.h"
#include "ui/UIManager.h"

namespace bench {

inline constexpr double kFrame = 1.0 / 60;

struct GameRunOptions {
    // Names the program in messages ("bench_<tag>") and its preference folder.
    const char* tag = "game";
    // The preference file's contents at the start; empty: a fresh installation.
    std::string prefs;
    // The settings file and the simulated services, with no advertisement
    // filling to interrupt the frames measured; without them, bare settings.
    bool services = true;
    // Through the intro into play; otherwise left on the home screen.
    bool play = true;
    // The map that must be in play (its index); below 0, any.
    int level = -1;
    const char* mapName = "first";
};

struct GameRun {
    eng::World world;
    std::unique_ptr<eng::SceneLoader> loader;
    std::filesystem::path prefsDir;
    bool ok = false;

    explicit GameRun(const GameRunOptions& o = {}) {
        namespace fs = std::filesystem;
        const std::string name = std::string("bench_") + o.tag;
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        const std::string data = std::string(KEYCARD_SOURCE_DIR) + "/assets";
        prefsDir = fs::temp_directory_path() / ("keycard-bench-" + std::string(o.tag) + "-" + std::to_string(::getpid()));
        fs::remove_all(prefsDir);
        fs::create_directories(prefsDir);
        if (!o.prefs.empty()) std::ofstream(prefsDir / "prefs.json") << o.prefs;
        world.setHeadless(true);
        world.assets().setDataDir(data);
        auto* settings = world.addSystem<eng::Settings>();
        if (o.services) {
            std::string serr;
            if (!settings->load(data + "/settings.json", serr)) std::fprintf(stderr, "%s: %s\n", name.c_str(), serr.c_str());
            settings->set("sim.ads.fill", "never");
            if (!eng::SimulatedServices::install(world, *settings, serr))
                std::fprintf(stderr, "%s: %s\n", name.c_str(), serr.c_str());
        }
        world.prefs().open((prefsDir / "prefs.json").string());
        eng::installPhysics(world);
        eng::registerRenderAssets(world.assets());
        eng::installAudio(world);
        eng::installUi(world);
        if (o.services) eng::Analytics::of(world);
        loader = std::make_unique<eng::SceneLoader>(data);
        std::string err;
        if (!loader->open(err)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), err.c_str());
            return;
        }
        world.setSceneProvider(loader.get());
        if (!world.loadSceneNow(0, err)) {
            std::fprintf(stderr, "%s: the loading scene does not load: %s\n", name.c_str(), err.c_str());
            return;
        }
        // The loading bar, then the home screen's first frames.
        for (int i = 0; i < 600 && world.activeSceneIndex() != 1; ++i) world.step(kFrame);
        run(0.5);
        UIManager* ui = UIManager::ins.get();
        if (world.activeSceneIndex() != 1 || !ui || !ui->homeUI || !ui->introUI) {
            std::fprintf(stderr, "%s: the game scene did not come up on the home screen\n", name.c_str());
            return;
        }
        if (!o.play) {
            ok = ui->shownScreens() == "HomeUI";
            return;
        }
        ui->homeUI->PlayGame();
        run(1);
        ui->introUI->SkipIntro();
        // Music started, the player landed, the delayed panels have shown.
        run(3);
        ok = GameController::ins && GameController::ins->playerMovement && MapController::ins &&
             (o.level < 0 || GameController::ins->numLevel == o.level) && ui->shownScreens() == "GamePlay";
        if (!ok)
            std::fprintf(stderr, "%s: the %s map is not in play after skipping the intro\n", name.c_str(), o.mapName);
    }
    ~GameRun() {
        world.prefs().save();
        std::filesystem::remove_all(prefsDir);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    void run(double seconds) {
        const int n = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    PlayerMovement* player() const { return GameController::ins ? GameController::ins->playerMovement.get() : nullptr; }
};

// Steps `warm` frames of `drive` (given each frame's number), then the frames
// the benchmark times, and sets what they allocated on average as the
// allocs_per_frame and news_per_frame counters. Returns the next frame's
// number, for frames driven after.
template <class Drive>
int timeSteadyFrames(benchmark::State& state, eng::World& world, int warm, Drive&& drive) {
    int i = 0;
    for (; i < warm; ++i) {
        drive(i);
        world.step(kFrame);
    }
    const uint64_t mallocs0 = gMallocs.load(), news0 = counting_new::news.load();
    const bool trap = std::getenv("BENCH_TRAP_ALLOC") != nullptr;
    for (auto _ : state) {
        drive(i++);
        gTrap = trap;
        world.step(kFrame);
        gTrap = false;
    }
    // Read both counts before the counters' own map allocates.
    const uint64_t mallocs = gMallocs.load() - mallocs0, news = counting_new::news.load() - news0;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(mallocs) / frames;
    state.counters["news_per_frame"] = static_cast<double>(news) / frames;
    return i;
}

}  // namespace bench
