// Physics on a map-sized world: about 300 static boxes, 20 trigger zones and
// 6 monsters whose colliders their agents carry about, plus the player.
// Goals: a 10-unit view ray within 5 us, a physics step within 40 us, and no
// heap allocation in a steady-state step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/CountingNew.h"


namespace {

using eng::Vec3;

// The world the benchmarks here share in shape: each builds its own, so none starts from what
// another left behind. The world owns the objects, and the pointers are only for reaching them.
struct MapWorld {
    eng::World world;
    eng::PhysicsWorld* physics;
    eng::GameObject* monsters[6];
    eng::CharacterController* player;

    MapWorld() {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        physics = &eng::installPhysics(world);
        eng::GameObject* map = world.createObject("Map1");
        auto box = [&](Vec3 pos, Vec3 size, bool trigger) {
            eng::GameObject* o = world.createObject("Box", map);
            o->transform().setPosition(pos);
            auto* c = o->addComponent<eng::BoxCollider>();
            c->size = size;
            c->isTrigger = trigger;
        };
        // One metre thick and centred at -0.5, so its top lies at y = 0 and the walls and crates
        // stand on it.
        box({0, -0.5f, 0}, {100, 1, 100}, false);
        // Rooms: walls on a 10 m grid with door gaps, and crates in between.
        int n = 1;
        // Each cell adds four boxes to a count that starts at 1 for the floor. The limit stops the
        // grid after 75 of its 81 cells, at 301 boxes.
        for (int i = -4; i <= 4 && n < 300; ++i)
            for (int j = -4; j <= 4 && n < 300; ++j) {
                box({i * 10.0f, 1.5f, j * 10.0f + 3}, {0.3f, 3, 4}, false);
                box({i * 10.0f + 3, 1.5f, j * 10.0f}, {4, 3, 0.3f}, false);
                box({i * 10.0f + 5, 0.5f, j * 10.0f + 5}, {1, 1, 1}, false);
                box({i * 10.0f + 6.5f, 0.25f, j * 10.0f + 2}, {0.8f, 0.5f, 0.8f}, false);
                n += 4;
            }
        // Five columns by four rows, 18 m apart, using integer division for the row: zone 7 is
        // column 2 of row 1, at x = 0, z = -9.
        for (int t = 0; t < 20; ++t) box({(t % 5) * 18.0f - 36, 1, (t / 5) * 18.0f - 27}, {4, 2, 4}, true);
        for (int m = 0; m < 6; ++m) {
            monsters[m] = world.createObject("Monster");
            monsters[m]->transform().setPosition({m * 12.0f - 30, 1, 8});
            // The collider sits on a child, so moving the monster moves it through its parent.
            eng::GameObject* body = world.createObject("Body", monsters[m]);
            body->setTag("Enemy");
            body->addComponent<eng::CapsuleCollider>();
        }
        eng::GameObject* p = world.createObject("player");
        p->setTag("Player");
        p->transform().setPosition({1, 1.05f, 1});
        player = p->addComponent<eng::CharacterController>();
        for (int i = 0; i < 10; ++i) world.step(1.0 / 60.0);
    }

    // What a frame does to the physics besides the step: agents carry their
    // monsters, the player walks.
    void moveThings(int i) {
        // Each monster circles its starting place at a radius of 3 m, one radian ahead of the
        // monster before it, so they don't move in step. The player's small downward move presses
        // it to the floor.
        const float t = i * 0.02f;
        for (int m = 0; m < 6; ++m)
            monsters[m]->transform().setPosition({m * 12.0f - 30 + 3 * std::sin(t + m), 1, 8 + 3 * std::cos(t + m)});
        player->move({0.05f * std::sin(t), -0.1f, 0.05f * std::cos(t)});
    }
};

void BM_ViewRay10(benchmark::State& state) {
    MapWorld w;
    eng::RaycastHit hit;
    int i = 0, hits = 0;
    for (auto _ : state) {
        // Cycles through 64 directions from 0 to 6.3 radians, about a full turn. Each ray drops
        // 1.6 m over 8 m of ground, so it can meet the floor within its 10 units even where no
        // wall is in the way.
        const float a = (i++ % 64) * 0.1f;
        const eng::Ray ray{{1, 1.6f, 1}, {std::sin(a), -0.2f, std::cos(a)}};
        hits += w.physics->raycast(ray, 10, eng::kDefaultRaycastLayers, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ViewRay10)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep(benchmark::State& state) {
    MapWorld w;
    // Carried on from the warm-up into the timed loop, so the motion continues without a jump.
    int i = 0;
    for (; i < 2000; ++i) {  // reach steady state: every pair and contact seen once
        w.moveThings(i);
        w.physics->physicsStep(w.world, 0.02);
        w.physics->afterPhysicsStep(w.world);
    }
    // Read after the warm-up, so that first-time allocations stay out of the figure.
    const uint64_t news0 = counting_new::news.load(), lib0 = eng::PhysicsWorld::libraryAllocations();
    for (auto _ : state) {
        // Keeps the movement out of the time, but not out of the allocation counters, which go on
        // counting while the timer is paused.
        state.PauseTiming();
        w.moveThings(i++);
        state.ResumeTiming();
        w.physics->physicsStep(w.world, 0.02);
        w.physics->afterPhysicsStep(w.world);
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] =
        static_cast<double>(counting_new::news.load() - news0 + eng::PhysicsWorld::libraryAllocations() - lib0) / steps;
    state.counters["colliders"] = static_cast<double>(w.physics->colliderCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// One iteration is a pair of moves, sideways with a slight rise and then down, so the time
// reported covers both. The world isn't stepped between them.
void BM_ControllerMove(benchmark::State& state) {
    MapWorld w;
    int i = 0;
    for (auto _ : state) {
        const float t = (i++) * 0.02f;
        w.player->move({0.05f * std::sin(t), 0.025f, 0.05f * std::cos(t)});
        w.player->move({0, -0.1f, 0});
    }
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

void BM_GroundCheck(benchmark::State& state) {
    MapWorld w;
    // The sphere reaches down to y = -0.25, so it overlaps the floor.
    for (auto _ : state) benchmark::DoNotOptimize(w.physics->checkSphere({1, 0.05f, 1}, 0.3f, eng::kAllLayers));
}
BENCHMARK(BM_GroundCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
