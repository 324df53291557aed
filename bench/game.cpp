// One frame of the first map in play, headless: the real game scene from
// assets/, started the way a player starts it (loading bar, home screen, play,
// skip the intro), then left to settle before frames are timed; and, for
// comparison, a frame of the home screen waiting for a tap. Then each map at
// its busiest: every monster on it awake and after the player, every zone and
// item still in place.
// Goals: at most 167 us a frame (1% of a 60 fps frame) on one core, and no heap
// allocation in a steady-state frame. Every allocation is counted, the C
// libraries' (physics, navigation, SDL) as well as our own `new`.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "core/GameController.h"
#include "core/MapController.h"
#include "interaction/Items.h"
#include "interaction/SelectionManager.h"
#include "monsters/BirdMapThreeController.h"
#include "monsters/EnemyController.h"
#include "monsters/MLSnailController.h"
#include "monsters/MoveEnemy.h"
#include "monsters/MurrowMoveMap2.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/analytics/Analytics.h"
#include "platform/scene/Settings.h"
#include "platform/services/SimulatedServices.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"
#include "ui/HomeUI.h"
#include "ui/IntroUI.h"
#include "bench/CountingMalloc.h"
#include "bench/GameRun.h"
#include "bench/WalkingLap.h"
#include "tests/support/CountingNew.h"
#include "ui/UIManager.h"

namespace {

using bench::kFrame;
// Long enough for the walking pattern to go round its square a few times, so
// the physics' pair and contact tables have reached their high-water marks.
constexpr int kWarmFrames = 1800;

struct GameRun : bench::GameRun {
    explicit GameRun(bool play = true) : bench::GameRun(options(play)) {}
    static bench::GameRunOptions options(bool play) {
        bench::GameRunOptions o;
        o.play = play;
        return o;
    }
};

size_t countObjects(const eng::GameObject& o) {
    size_t n = 1;
    for (auto& c : o.children()) n += countObjects(*c);
    return n;
}

// What a frame costs and allocates, after `warm` frames of the same input.
template <class Drive>
void timeFrames(benchmark::State& state, GameRun& g, Drive drive) {
    if (!g.ok) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    // Every path of the input pattern is taken several times before timing.
    bench::timeSteadyFrames(state, g.world, kWarmFrames, drive);
    size_t objects = 0;
    for (auto& r : g.world.roots()) objects += countObjects(*r);
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["colliders"] = static_cast<double>(eng::PhysicsWorld::of(g.world).colliderCount());
    state.counters["pairs"] = static_cast<double>(eng::PhysicsWorld::of(g.world).pairCount());
    if (PlayerMovement* p = g.player()) state.counters["grounded"] = p->isGrounded ? 1 : 0;
}

// The home screen waiting for a tap: menu music, the chapter list, no map.
void BM_HomeScreenFrame(benchmark::State& state) {
    GameRun g(false);
    timeFrames(state, g, [](int) {});
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);

// The player stands at the map's start: music, the display, the look and the
// ground test run every frame.
void BM_FirstMapFrameStanding(benchmark::State& state) {
    GameRun g;
    timeFrames(state, g, [](int) {});
}
BENCHMARK(BM_FirstMapFrameStanding)->Unit(benchmark::kMicrosecond);

// The player walks with the keyboard (Z, then W, D, S and A in turn) and
// looks around with a finger held on the right half of the screen, so the
// controller sweeps and slides and the look turns every frame. Each lap starts
// again from the map's start point facing the start direction, so every lap
// meets the same walls and floors and the warm-up has seen them all.
// `viewRay`: one 10 m ray a frame from the camera pivot along the view, as
// the game's use prompt will cast. `agents`: that many monsters chasing the
// player over a navigation mesh of the map, re-planning as it moves.
void walkingFrames(benchmark::State& state, bool viewRay, int agents) {
    GameRun g;
    bench::WalkingLap lap;
    lap.begin(g);
    if (g.ok && agents > 0) {
        eng::Navigation* nav = g.world.system<eng::Navigation>();
        std::string err;
        if (!nav || !MapController::ins ||
            !nav->buildFrom(MapController::ins->gameObject(), eng::NavMeshSettings{}, eng::kAllLayers, err)) {
            state.SkipWithError(("no navigation mesh of the map: " + err).c_str());
            return;
        }
        // Spread over the map as in the peer scene.
        const float spots[10][2] = {{10, 20}, {25, 25}, {40, 35}, {75, 10}, {85, 25},
                                    {12, 60}, {35, 75}, {60, 60}, {80, 70}, {90, 55}};
        for (int m = 0; m < agents; ++m) {
            eng::GameObject* o = g.world.createObject("Monster");
            o->transform().setPosition({spots[m % 10][0], 0, spots[m % 10][1]});
            auto* a = o->addComponent<eng::NavMeshAgent>();
            a->speed = 6;
            a->acceleration = 1000;
            a->warp(o->transform().position());
            auto* f = o->addComponent<eng::DestinationFollower>();
            f->target = &g.player()->transform();
        }
        g.world.step(kFrame);
    }
    eng::PhysicsWorld& physics = eng::PhysicsWorld::of(g.world);
    double walked = 0;
    eng::Vec3 last = lap.start;
    int laps = 0;
    uint64_t rays = 0, hits = 0;
    timeFrames(state, g, [&](int i) {
        PlayerMovement* p = g.player();
        if (p) {
            const eng::Vec3 at = p->transform().position();
            if (i % bench::WalkingLap::kLap != 0) walked += glm::length(at - last);
        }
        if (lap.drive(g, i)) ++laps;
        if (p) last = p->transform().position();
        if (viewRay && p) {
            const eng::Transform& eye = p->camTarget ? p->camTarget->transform() : p->transform();
            eng::RaycastHit hit;
            ++rays;
            if (physics.raycast(eng::Ray{eye.position(), eye.forward()}, 10, hit)) ++hits;
        }
    });
    // Shows that the walk is a walk: units covered per lap, walls included.
    if (laps > 0) state.counters["units_per_lap"] = walked / laps;
    if (rays > 0) state.counters["ray_hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(rays);
    if (agents > 0) {
        int near = 0;
        std::vector<eng::NavMeshAgent*> all;
        g.world.findComponents(all);
        for (eng::NavMeshAgent* a : all)
            if (glm::length(a->transform().position() - g.player()->transform().position()) < 3) ++near;
        state.counters["agents"] = agents;
        state.counters["agents_near_player"] = near;
    }
}

void BM_FirstMapFrameWalkingAndLooking(benchmark::State& state) { walkingFrames(state, false, 0); }
BENCHMARK(BM_FirstMapFrameWalkingAndLooking)->Unit(benchmark::kMicrosecond);

// The player stands before the phone in the start room and looks on and off
// it every half second, so the view ray finds an item and the use button
// comes and goes, among every item the map holds.
void BM_FirstMapFrameLookingAtAnItem(benchmark::State& state) {
    GameRun g;
    const eng::Vec2 onPhone{9.5f, 0}, away{9.5f, -90};
    int onFrames = 0, shownFrames = 0;
    if (g.ok) {
        g.player()->teleport({15, 0.1f, 70});
        g.run(0.5);
    }
    timeFrames(state, g, [&](int i) {
        SetCamControl* cam = g.player() ? g.player()->setCamControl.get() : nullptr;
        if (!cam) return;
        const bool on = (i / 30) % 2 == 0;
        cam->tempCamTarget = on ? onPhone : away;
        cam->applyView();
        SelectionManager* s = SelectionManager::ins.get();
        if (on) ++onFrames;
        if (s && s->usePlayerBtn && s->usePlayerBtn->activeSelf()) ++shownFrames;
    });
    // The button was up on the frames the view rested on the phone.
    if (onFrames > 0) state.counters["button_shown_share"] = static_cast<double>(shownFrames) / onFrames;
    if (eng::World* w = &g.world) {
        size_t items = 0;
        std::vector<Items*> all;
        w->findComponents<Items>(all, true);
        items = all.size();
        state.counters["items"] = static_cast<double>(items);
    }
}
BENCHMARK(BM_FirstMapFrameLookingAtAnItem)->Unit(benchmark::kMicrosecond);

void BM_FirstMapFrameWalkingWithViewRay(benchmark::State& state) { walkingFrames(state, true, 0); }
BENCHMARK(BM_FirstMapFrameWalkingWithViewRay)->Unit(benchmark::kMicrosecond);

void BM_FirstMapFrameWalkingWithTenAgents(benchmark::State& state) { walkingFrames(state, true, 10); }
BENCHMARK(BM_FirstMapFrameWalkingWithTenAgents)->Unit(benchmark::kMicrosecond);

// Map N as a player who has reached it plays it, at its busiest: every
// monster the map holds switched on (the ones its zones would wake later as
// well), the chasing ones after the player with their catch held back so the
// frame stays in play, and the player standing in turn at two checkpoints in
// different rooms so paths keep being planned. Nothing is picked up, so every
// zone and item is in place.
void BM_MapBusiest(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    static const char* names[] = {"first", "second", "third"};
    bench::GameRunOptions o;
    o.tag = "game-busiest";
    o.prefs = "{ \"First_Game\": 1, \"Level\": " + std::to_string(level) +
              ", \"Level_Start\": " + std::to_string(level + 1) + ", \"Save_IntroGame\": 1 }";
    o.level = level;
    o.mapName = names[level];
    bench::GameRun g(o);
    if (!g.ok) {
        state.SkipWithError("the map did not reach play");
        return;
    }
    MapController* map = MapController::ins.get();
    size_t awake = 0;
    auto wake = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        std::vector<T*> all;
        g.world.findComponents(all, true);
        for (T* c : all) {
            for (eng::GameObject* o = &c->gameObject(); o && o != &map->gameObject(); o = o->parent()) o->setActive(true);
            ++awake;
        }
        return all;
    };
    std::vector<EnemyController*> chasers = wake(static_cast<EnemyController*>(nullptr));
    wake(static_cast<MLSnailController*>(nullptr));
    wake(static_cast<BirdMapThreeController*>(nullptr));
    wake(static_cast<MurrowMoveMap2*>(nullptr));
    wake(static_cast<MoveEnemy*>(nullptr));
    for (EnemyController* e : chasers) {
        e->monsterName = MonsterName::CHASE;
        e->isEndGame = true;
    }
    g.run(0.5);
    for (EnemyController* e : chasers) e->isEndGame = true;  // enabling resets it

    auto stand = [map](int i) {
        const size_t cp = (i / 240) % 2 ? 1 : 2;
        const eng::Transform* t =
            map && map->spawnAgains.size() > cp && !map->spawnAgains[cp].pointSpawn.empty() ? map->spawnAgains[cp].pointSpawn[0].get() : nullptr;
        return t ? t->position() : eng::Vec3(0, 0, 0);
    };
    bench::timeSteadyFrames(state, g.world, kWarmFrames, [&](int i) {
        if (i % 240 == 0)
            if (PlayerMovement* p = g.player()) {
                p->teleport(stand(i));
                p->velocity = {0, 0, 0};
            }
    });
    if (!MapController::ins || !MapController::ins->gameObject().activeInHierarchy() || !GameController::ins->inGame)
        state.SkipWithError("the map was lost while timing");
    std::vector<Items*> items;
    g.world.findComponents(items);
    std::vector<eng::Collider*> colliders;
    g.world.findComponents(colliders);
    size_t zones = 0;
    for (eng::Collider* c : colliders) zones += c->isTrigger;
    state.counters["monsters_awake"] = static_cast<double>(awake);
    state.counters["agents"] = static_cast<double>(eng::Navigation::of(g.world).agentCount());
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["zones"] = static_cast<double>(zones);
}
BENCHMARK(BM_MapBusiest)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
