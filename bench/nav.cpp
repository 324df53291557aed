// Navigation on a map-sized level: the mesh of about 300 boxes built in at
// most 100 ms, and 6 monsters chasing a moving player at most 10 us per agent
// per tick; and ten pressing at the walls of a room the player is shut in.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"

namespace {

using eng::Vec3;

struct Level {
    eng::World world;
    eng::GameObject* map;
    eng::Navigation* nav = nullptr;

    // `shutRoom`: walls all round the middle 8 x 8 m, so a player inside it
    // cannot be reached.
    explicit Level(bool shutRoom = false) {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        map = world.createObject("Map1");
        map->setActive(false);
        map->addComponent<eng::NavMeshSurface>();
        auto box = [&](Vec3 pos, Vec3 size) {
            eng::GameObject* o = world.createObject("Box", map);
            o->transform().setPosition(pos);
            o->addComponent<eng::BoxCollider>()->size = size;
        };
        box({0, -0.5f, 0}, {100, 1, 100});
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 3; ++j) {
                box({i * 10.0f, 1.5f, j * 10.0f + 3}, {0.3f, 3, 4});
                box({i * 10.0f + 3, 1.5f, j * 10.0f}, {4, 3, 0.3f});
                box({i * 10.0f + 5, 0.5f, j * 10.0f + 5}, {1, 1, 1});
                box({i * 10.0f + 6.5f, 0.25f, j * 10.0f + 2}, {0.8f, 0.5f, 0.8f});
            }
        if (shutRoom) {
            box({0, 1.5f, -4}, {8.3f, 3, 0.3f});
            box({0, 1.5f, 4}, {8.3f, 3, 0.3f});
            box({-4, 1.5f, 0}, {0.3f, 3, 8.3f});
            box({4, 1.5f, 0}, {0.3f, 3, 8.3f});
        }
        map->setActive(true);
        world.step(1.0 / 60.0);
        nav = world.system<eng::Navigation>();
    }
};

void BM_NavMeshBuild(benchmark::State& state) {
    Level level;
    eng::NavMeshSettings settings;
    std::string error;
    for (auto _ : state) {
        const bool ok = level.nav->buildFrom(*level.map, settings, eng::kAllLayers, error);
        if (!ok) state.SkipWithError(error.c_str());
    }
    state.counters["polygons"] = level.nav->mesh().polygonCount();
    state.counters["boxes"] = static_cast<double>(level.map->childCount());
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_AgentTick(benchmark::State& state) {
    Level level;
    eng::GameObject* player = level.world.createObject("Player");
    player->transform().setPosition({1, 0, 1});
    eng::DestinationFollower* followers[6];
    for (int m = 0; m < 6; ++m) {
        eng::GameObject* o = level.world.createObject("Monster");
        o->transform().setPosition({m * 12.0f - 30, 0, 36});
        auto* a = o->addComponent<eng::NavMeshAgent>();
        a->speed = 6;
        followers[m] = o->addComponent<eng::DestinationFollower>();
        followers[m]->target = &player->transform();
    }
    level.world.step(1.0 / 60.0);
    int i = 0;
    for (auto _ : state) {
        const float t = (i++) * (1.0f / 60.0f);
        // The player runs round a loop, so the monsters keep re-planning.
        player->transform().setPosition({20 * std::sin(t * 0.3f), 0, 20 * std::cos(t * 0.3f)});
        for (auto* f : followers) f->onFrame();
        level.nav->tick(1.0 / 60.0);
    }
    state.counters["per_agent"] =
        benchmark::Counter(6.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AgentTick)->Unit(benchmark::kMicrosecond);

// Ten monsters chasing a player they cannot reach, shut in a room: they
// gather at the walls nearest the player, pressing together, while the player
// walks round inside.
void BM_AgentTickAtAShutRoom(benchmark::State& state) {
    Level level(true);
    eng::GameObject* player = level.world.createObject("Player");
    player->transform().setPosition({1, 0, 1});
    constexpr int kAgents = 10;
    eng::DestinationFollower* followers[kAgents];
    for (int m = 0; m < kAgents; ++m) {
        eng::GameObject* o = level.world.createObject("Monster");
        const float a = 6.2831853f * static_cast<float>(m) / kAgents;
        o->transform().setPosition({30 * std::sin(a), 0, 30 * std::cos(a)});
        auto* ag = o->addComponent<eng::NavMeshAgent>();
        ag->speed = 6;
        followers[m] = o->addComponent<eng::DestinationFollower>();
        followers[m]->target = &player->transform();
    }
    level.world.step(1.0 / 60.0);
    int i = 0;
    auto tick = [&] {
        const float t = (i++) * (1.0f / 60.0f);
        player->transform().setPosition({2 * std::sin(t), 0, 2 * std::cos(t)});
        for (auto* f : followers) f->onFrame();
        level.nav->tick(1.0 / 60.0);
    };
    // Time for them to get there.
    for (int w = 0; w < 1200; ++w) tick();
    for (auto _ : state) tick();
    state.counters["per_agent"] = benchmark::Counter(kAgents * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AgentTickAtAShutRoom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
