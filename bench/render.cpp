// Drawing cost under the offscreen video driver (software GL on this kind of
// machine): a map-sized scene of about 300 objects at 1280x720, the game's
// own three maps in play, and a cold start from no window to the first frame
// on screen. Goals: 60 frames per second or more on 2 cores, first frame
// within 400 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "core/GameController.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "monsters/EnemyController.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/Texture.h"
#include "platform/render/VirtualCamera.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Settings.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"
#include "ui/ChooseChapter.h"
#include "ui/HomeUI.h"
#include "ui/UIManager.h"

namespace {

using namespace eng;

// A stand-in for a map: walls, crates, pillars and lamps on a floor, with a
// handful of materials and a dozen point lights as the real maps have.
void buildMapScene(World& w, int objects) {
    buildRenderTestScene(w);
    Material* mats[8];
    std::string error;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_unique<Material>();
        m->color = {0.3f + 0.08f * static_cast<float>(i), 0.5f, 0.7f - 0.07f * static_cast<float>(i), 1};
        if (i % 3 == 0) m->mainTexture = w.assets().get<Texture>("Noise", error);
        if (i == 7) m->emissionColor = {0.8f, 0.1f, 0.1f, 1};
        mats[i] =
            static_cast<Material*>(w.assets().add(Material::kAssetKind, "Bench" + std::to_string(i), std::move(m)));
    }
    // Lamps as the maps hang them, one over every room and corridor.
    for (int i = 0; objects > 0 && i < 12; ++i) {
        GameObject* o = w.createObject("Lamp");
        o->transform().setLocalPosition(
            {static_cast<float>(i % 4) * 14.0f - 21, 5.8f, static_cast<float>(i / 4) * 14.0f + 4});
        auto* l = o->addComponent<Light>();
        l->type = LightType::Point;
        l->color = {1, 0.6f + 0.1f * static_cast<float>(i % 4), 0.5f, 1};
        l->intensity = 1.6f;
        l->range = 16;
    }
    for (int i = 0; i < objects; ++i) {
        GameObject* o = w.createObject("Obj");
        // Spread over a map's floor (about 50 x 40 m) in front of the camera.
        const float x = static_cast<float>(i % 20) * 2.5f - 24, z = static_cast<float>(i / 20) * 2.6f + 1;
        o->transform().setLocalPosition({x, 0.6f + static_cast<float>(i % 3) * 0.4f, z});
        o->transform().setLocalEulerAngles({0, static_cast<float>(i * 17 % 360), 0});
        o->transform().setLocalScale({1, 1.2f + static_cast<float>(i % 4) * 0.3f, 1});
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = i % 10 == 0 ? PrimitiveType::Cylinder : i % 13 == 0 ? PrimitiveType::Sphere : PrimitiveType::Box;
        r->setSharedMaterial(0, mats[i % 8]);
        if (i % 25 == 0) {  // a button with its lamp
            r->setSharedMaterial(1, mats[7]);
            r->material(1)->setEmissionColor(Color::green());
        }
    }
}

// Gives the world the shipped render assets and opens its window; false (the
// benchmark skipped with the reason) when no GL context can be made.
bool openWithAssets(World& world, Window& window, benchmark::State& state) {
    world.assets().setDataDir(KEYCARD_SOURCE_DIR "/assets");
    registerRenderAssets(world.assets());
    std::string error;
    if (window.open(world, error)) return true;
    state.SkipWithError(("no GL context: " + error).c_str());
    return false;
}

void BM_MapSceneFrame(benchmark::State& state) {
    World world;
    Window window;
    if (!openWithAssets(world, window, state)) return;
    window.setFrameCap(false);
    buildMapScene(world, static_cast<int>(state.range(0)));
    for (int i = 0; i < 5; ++i) {
        world.step(1.0 / 60);
        window.draw();
        window.present();
    }
    for (auto _ : state) {
        world.step(1.0 / 60);
        window.draw();
        window.present();
        // A frame counts once it is drawn: without a window system the swap
        // waits for nothing, and software GL would only queue the work.
        window.renderer().finish();
    }
    // A final read waits for the last frames to be finished by the driver.
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    window.readFrame(px, w, h);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = window.renderer().stats().drawCalls;
    state.counters["instances"] = window.renderer().stats().meshInstances;
    state.counters["triangles"] = window.renderer().stats().triangles;
}
BENCHMARK(BM_MapSceneFrame)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The real game in its window: started as the program starts it, then map N
// (0..2) begun from its chapter button, the player standing at the start and
// looking the way the map turns them, the in-game screen over it. With
// `busiest`, every monster of the map is switched on (its catch held back) and
// the view is the one, among the map's start and revive points looking eight
// ways round, that draws the most.
template <class Frame>
bool toBusiestView(World& world, Window& window, Frame&& frame) {
    GameController* gc = GameController::ins.get();
    MapController* map = MapController::ins.get();
    PlayerMovement* player = gc ? gc->playerMovement.get() : nullptr;
    SetCamControl* cam = player ? player->setCamControl.get() : nullptr;
    if (!map || !cam) return false;
    std::vector<EnemyController*> monsters;
    world.findComponents(monsters, true);
    for (EnemyController* e : monsters) {
        for (GameObject* o = &e->gameObject(); o && o != &map->gameObject(); o = o->parent()) o->setActive(true);
        e->isEndGame = true;
    }
    frame();
    for (EnemyController* e : monsters) e->isEndGame = true;  // enabling resets it
    std::vector<Vec3> stands;
    if (map->spawnPlayer) stands.push_back(map->spawnPlayer->position());
    for (auto& again : map->spawnAgains)
        for (auto& t : again.pointSpawn)
            if (t) stands.push_back(t->position());
    Vec3 bestAt{0, 0, 0};
    float bestYaw = 0;
    int most = -1;
    auto standAt = [&](const Vec3& at, float yaw) {
        player->teleport(at);
        player->velocity = {0, 0, 0};
        cam->tempCamTarget = {0, yaw};
        cam->applyView();
        for (int i = 0; i < 6; ++i) frame();
    };
    for (const Vec3& at : stands)
        for (int k = 0; k < 8; ++k) {
            standAt(at, 45.0f * static_cast<float>(k) - 180);
            const RenderStats& s = window.renderer().stats();
            if (s.meshInstances > most) {
                most = s.meshInstances;
                bestAt = at;
                bestYaw = 45.0f * static_cast<float>(k) - 180;
            }
        }
    standAt(bestAt, bestYaw);
    // A stand can set off a zone that takes the camera for a while (the
    // search walks into every revive point): wait until the chosen view is
    // drawn again, or the timing would measure another.
    for (int i = 0; i < 900 && window.renderer().stats().meshInstances < most * 9 / 10; ++i) frame();
    return most >= 0;
}

void gameMapFrames(benchmark::State& state, bool busiest) {
    namespace fs = std::filesystem;
    Log::setEchoLevel(LogLevel::Error);
    const std::string data = std::string(KEYCARD_SOURCE_DIR) + "/assets";
    const fs::path prefs = fs::temp_directory_path() / ("keycard-bench-render-" + std::to_string(::getpid()) + ".json");
    fs::remove(prefs);
    World world;
    world.assets().setDataDir(data);
    world.addSystem<Settings>();
    world.prefs().open(prefs.string());
    installPhysics(world);
    registerRenderAssets(world.assets());
    installAudio(world);
    installUi(world);
    SceneLoader loader(data);
    std::string error;
    Window window;
    if (!loader.open(error) || !window.open(world, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    window.setFrameCap(false);
    world.setSceneProvider(&loader);
    if (!world.loadSceneNow(0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto frame = [&] {
        world.step(1.0 / 60);
        window.draw();
        window.present();
        window.renderer().finish();
    };
    for (int i = 0; i < 400 && world.activeSceneIndex() != 1; ++i) frame();
    for (int i = 0; i < 30; ++i) frame();
    UIManager* ui = UIManager::ins.get();
    const size_t map = static_cast<size_t>(state.range(0));
    ChooseChapter* chapter =
        ui && ui->homeUI && map < ui->homeUI->chooseChapter.size() ? ui->homeUI->chooseChapter[map].get() : nullptr;
    if (!chapter) {
        state.SkipWithError("the home screen with its chapter buttons did not come up");
        fs::remove(prefs);
        return;
    }
    // A player reaches a map with the ones before it finished, and the
    // in-game screen shows what that player sees there: the first map's
    // hint popup only on the first map. Left at 0, the hint's big
    // translucent panel would hang over the later maps' views too.
    Prefs::LEVEL = static_cast<int>(map);
    chapter->PlayChapter();
    for (int i = 0; i < 120; ++i) frame();
    if (!MapController::ins) {
        state.SkipWithError("the map is not in play");
        fs::remove(prefs);
        return;
    }
    if (busiest && !toBusiestView(world, window, frame)) {
        state.SkipWithError("no player to stand at the map's points");
        fs::remove(prefs);
        return;
    }
    // The process's processor time a frame, software GL's drawing threads
    // with the main one: steadier than the wall clock on a busy machine, and
    // with two cores the frame cannot be shorter than half of it.
    // The main thread's own share (the game, the renderer's side and the
    // driver's vertex stage, which run on it) apart from the drawing threads'.
    // BENCH_RENDER_STILL holds the game still while timing, so that every
    // frame draws the same picture. BENCH_RENDER_AB does too, and flips
    // gRenderExperiment every ten frames: the medians of each side's frames
    // (cpuA/cpuB, processor time; wallA/wallB) weigh a change on one machine
    // state, where two runs on this shared machine differ by a fifth.
    const bool ab = std::getenv("BENCH_RENDER_AB") != nullptr;
    const bool still = ab || std::getenv("BENCH_RENDER_STILL") != nullptr;
    std::vector<double> sideCpu[2], sideWall[2];
    RenderStats sideStats[2];
    int frameNo = 0;
    auto now = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    timespec cpu0{}, cpu1{}, main0{}, main1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &main0);
    for (auto _ : state) {
        if (!still) {
            frame();
            continue;
        }
        const int side = ab ? (frameNo / 10) % 2 : 0;
        gRenderExperiment = side;
        const double c0 = now(CLOCK_PROCESS_CPUTIME_ID), w0 = now(CLOCK_MONOTONIC);
        window.draw();
        window.present();
        window.renderer().finish();
        // The first frame after a flip pays for the switch (programs made).
        if (frameNo % 10 != 0) {
            sideCpu[side].push_back(now(CLOCK_PROCESS_CPUTIME_ID) - c0);
            sideWall[side].push_back(now(CLOCK_MONOTONIC) - w0);
            sideStats[side] = window.renderer().stats();
        }
        ++frameNo;
    }
    gRenderExperiment = 0;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &main1);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    auto ms = [](const timespec& a, const timespec& b) {
        return static_cast<double>(b.tv_sec - a.tv_sec) * 1e3 + static_cast<double>(b.tv_nsec - a.tv_nsec) * 1e-6;
    };
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["allCpuMs"] = ms(cpu0, cpu1) / frames;
    state.counters["mainCpuMs"] = ms(main0, main1) / frames;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    auto median = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (ab) {
        state.counters["cpuA"] = median(sideCpu[0]);
        state.counters["cpuB"] = median(sideCpu[1]);
        state.counters["wallA"] = median(sideWall[0]);
        state.counters["wallB"] = median(sideWall[1]);
        state.counters["trisA"] = sideStats[0].triangles;
        state.counters["trisB"] = sideStats[1].triangles;
        state.counters["drawsA"] = sideStats[0].drawCalls;
        state.counters["drawsB"] = sideStats[1].drawCalls;
    }
    state.counters["drawCalls"] = window.renderer().stats().drawCalls;
    state.counters["instances"] = window.renderer().stats().meshInstances;
    state.counters["triangles"] = window.renderer().stats().triangles;
    state.counters["tiledTris"] = window.renderer().stats().tiledTriangles;
    if (busiest && (!MapController::ins || !MapController::ins->gameObject().activeInHierarchy()))
        state.SkipWithError("the map was lost while timing");
    // The timed view as a picture, to see that a faster frame still looks the same.
    if (const char* dir = std::getenv("BENCH_RENDER_SHOTS")) {
        const std::string path =
            std::string(dir) + "/" + (busiest ? "busiest" : "frame") + std::to_string(map) + ".png";
        if (!window.captureTo(path, error)) Log::error("bench_render: " + path + ": " + error);
    }
    window.close();
    fs::remove(prefs);
}

void BM_GameMapFrame(benchmark::State& state) {
    gameMapFrames(state, false);
}
BENCHMARK(BM_GameMapFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_GameMapBusiestView(benchmark::State& state) {
    gameMapFrames(state, true);
}
BENCHMARK(BM_GameMapBusiestView)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// From nothing (no video subsystem, no window) to the first frame drawn,
// shown and read back, with the render test scene.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const auto t0 = std::chrono::steady_clock::now();
        World world;
        Window window;
        if (!openWithAssets(world, window, state)) return;
        buildRenderTestScene(world);
        world.step(1.0 / 60);
        window.draw();
        window.present();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        window.readFrame(px, w, h);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        window.close();
    }
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
