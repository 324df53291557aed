// One frame of the busiest map in play (the third: Captain Quill, the red and
// the blue monster, the wandering birds and their zones), headless, started
// the way a player who has reached it starts it, with every chasing monster
// set chasing the player, who runs back and forth between two far rooms so
// the monsters keep finding new paths; and the same frame with the monsters
// standing still, from which the cost of one walking agent is printed.
// Goals: at most 167 us a frame on one core and no heap allocation in a
// steady-state frame. Every allocation is counted, the C libraries' as well as
// our own `new`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "core/GameController.h"
#include "core/MapController.h"
#include "monsters/EnemyController.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Settings.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"
#include "ui/HomeUI.h"
#include "ui/IntroUI.h"
#include "bench/CountingMalloc.h"
#include "bench/GameRun.h"
#include "tests/support/CountingNew.h"
#include "ui/UIManager.h"

namespace {

using bench::kFrame;
constexpr int kWarmFrames = 1800;
// The player's two stands, one in each of two rooms the monsters walk between.
constexpr int kLeg = 240;

// A player who has reached the third map.
struct GameRun : bench::GameRun {
    GameRun() : bench::GameRun(options()) {}
    static bench::GameRunOptions options() {
        bench::GameRunOptions o;
        o.tag = "monsters";
        o.prefs = R"({ "First_Game": 1, "Level": 2, "Level_Start": 2 })";
        o.services = false;
        o.level = 2;
        o.mapName = "third";
        return o;
    }

    // Every chasing monster of the map after the player; a catch is switched
    // off (as after one) so the frame stays in play.
    std::vector<EnemyController*> monsters;
    void allChase() {
        world.findComponents(monsters, true);
        for (EnemyController* e : monsters) {
            e->gameObject().setActive(true);
            e->monsterName = MonsterName::CHASE;
            e->isEndGame = true;
        }
    }
    void setAgents(bool on) {
        std::vector<eng::NavMeshAgent*> agents;
        world.findComponents(agents, true);
        for (eng::NavMeshAgent* a : agents) a->isStopped = !on;
        for (EnemyController* e : monsters) {
            e->setEnabled(on);
            e->isEndGame = true;  // enabling resets it
        }
    }
    eng::Vec3 stand(int i) const {
        MapController* m = MapController::ins.get();
        const eng::Transform* a = m && m->spawnAgains.size() > 2 ? m->spawnAgains[1].pointSpawn[0].get() : nullptr;
        const eng::Transform* b = m && m->spawnAgains.size() > 2 ? m->spawnAgains[2].pointSpawn[0].get() : nullptr;
        const eng::Transform* t = (i / kLeg) % 2 ? a : b;
        return t ? t->position() : eng::Vec3(0, 0, 0);
    }
    void drive(int i) {
        if (i % kLeg == 0)
            if (PlayerMovement* p = player()) {
                p->teleport(stand(i));
                p->velocity = {0, 0, 0};
            }
    }
    double timeSteps(int n, int& i) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < n; ++k) {
            drive(i++);
            world.step(kFrame);
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
    }
};

void BM_BusiestMapAllMonstersChasing(benchmark::State& state) {
    GameRun g;
    if (!g.ok) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    g.allChase();
    int i = bench::timeSteadyFrames(state, g.world, kWarmFrames, [&g](int f) { g.drive(f); });
    size_t chasing = 0;
    for (EnemyController* e : g.monsters)
        if (e->gameObject().activeInHierarchy() && e->monsterName == MonsterName::CHASE) ++chasing;
    const size_t agents = eng::Navigation::of(g.world).agentCount();
    state.counters["chasing"] = static_cast<double>(chasing);
    state.counters["agents"] = static_cast<double>(agents);
    state.counters["colliders"] = static_cast<double>(eng::PhysicsWorld::of(g.world).colliderCount());

    // The same frames with every agent halted and the controllers off: what
    // is left over is what the walking agents and their monsters cost.
    if (!MapController::ins || !MapController::ins->gameObject().activeInHierarchy())
        state.SkipWithError("the map was lost while timing");
    if (std::getenv("BENCH_DEBUG"))
        for (auto& l : eng::Log::lines()) std::fprintf(stderr, "%.*s\n", static_cast<int>(l.text.size()), l.text.data());
    // Best of a few rounds each way, so a stray slow frame does not decide it.
    double walking = 1e30, still = 1e30;
    for (int round = 0; round < 4; ++round) {
        walking = std::min(walking, g.timeSteps(2 * kLeg, i));
        g.setAgents(false);
        g.run(0.5);
        still = std::min(still, g.timeSteps(2 * kLeg, i));
        g.setAgents(true);
        g.run(0.5);
    }
    if (!MapController::ins || !MapController::ins->gameObject().activeInHierarchy())
        state.SkipWithError("the map was lost while measuring the agents");
    if (agents > 0 && state.iterations() > 1000) {
        state.counters["us_per_agent"] = (walking - still) / static_cast<double>(agents);
        std::printf("bench_monsters: %zu agents, %zu monsters chasing: %.1f us a frame walking, %.1f us standing, "
                    "%.2f us per walking agent\n",
                    agents, chasing, walking, still, (walking - still) / static_cast<double>(agents));
    }
}
BENCHMARK(BM_BusiestMapAllMonstersChasing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
