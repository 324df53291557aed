// Every map's walkable edges walked by the player, in the real game with the
// real scene files: for each loop of the navigation mesh's outline (the walls,
// the props, the drops) on the floor, the player is put at its first corner
// once and then walks the whole loop on the keys, a little inside the edge,
// stepping in from each edge and back out.
// Where the mesh says there is floor, the player must get there (not held on
// a corner or a prop), never drop below the floor nor leave the map, and
// always be able to step back in. The monsters, the trigger zones and what a
// kick sends rolling are off: this is about the shape of the floor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "core/MapController.h"
#include "monsters/EnemyController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshGate.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;
constexpr float kInset = 0.3f;     // how far inside the edge the walk keeps
constexpr float kStepIn = 1.0f;    // how far the player steps in from each edge
constexpr float kArrive = 0.3f;    // a point is reached this near (a frame's walk is 0.25 m)
constexpr float kBelowFloor = 0.3f;
constexpr size_t kReportMax = 12;  // faults listed per map

// The game as the program starts it, headless, with every map unlocked and
// its first-visit scenes seen, on the home screen.
struct Game {
    eng::World world;
    std::unique_ptr<eng::SceneLoader> loader;
    fs::path dir;

    Game() {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        const std::string data = std::string(KEYCARD_SOURCE_DIR) + "/assets";
        dir = fs::temp_directory_path() / ("keycard-navedge-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json")
            << R"({ "First_Game": 1, "Level": 2, "Level_Start": 3, "Tutorial": 1, "CheckCam_Map3": 1 })";
        world.setHeadless(true);
        world.assets().setDataDir(data);
        world.prefs().open((dir / "prefs.json").string());
        eng::installPhysics(world);
        eng::registerRenderAssets(world.assets());
        eng::installAudio(world);
        eng::installUi(world);
        loader = std::make_unique<eng::SceneLoader>(data);
        std::string err;
        EXPECT_TRUE(loader->open(err)) << err;
        world.setSceneProvider(loader.get());
        EXPECT_TRUE(world.loadSceneNow(0, err)) << err;
        for (int i = 0; i < 600 && world.activeSceneIndex() != 1; ++i) world.step(kFrame);
        run(0.5);
    }
    ~Game() { fs::remove_all(dir); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world.step(kFrame);
    }
    // Straight into map `level`, as its chapter card starts it.
    bool play(int level) {
        if (!GameController::ins || !UIManager::ins) return false;
        GameController::ins->PlayChapter(level);
        UIManager::ins->ShowUI(MenuUI::GamePlay);
        run(1);
        return player() && player()->setCamControl && MapController::ins;
    }
    PlayerMovement* player() const { return GameController::ins ? GameController::ins->playerMovement.get() : nullptr; }
};

// Map 3's yard: its glass, the red monster sleeping behind it, the corridor
// zone that wakes it from the dock's side, and the ball that breaks the pane.
struct Yard {
    eng::GameObject* glass;
    eng::GameObject* red;
    eng::GameObject* wakes;
    eng::GameObject* ball;
    explicit Yard(eng::World& w)
        : glass(w.find("Map3/Glass")), red(w.find("Map3/RedMonster")), wakes(w.find("Map3/RedWakes")),
          ball(w.find("Map3/KickBall")) {}
    bool found() const { return glass && red && wakes && ball; }
};

struct Loop {
    std::vector<eng::Vec3> points;  // the walk's corners, already inside the edge
    std::vector<eng::Vec3> inward;  // per point: where stepping in from it leads
};

// Horizontal distance.
float flat(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// On the mesh at `p`: the mesh's nearest point lies under or over it.
bool onMesh(const eng::NavMesh& mesh, const eng::Vec3& p, eng::Vec3* floor = nullptr) {
    eng::Vec3 q;
    if (!mesh.nearestPoint(p, q, eng::Vec3(0.1f, 2, 0.1f)) || flat(p, q) > 0.02f) return false;
    if (floor) *floor = q;
    return true;
}

// The boundary edges chained end to start into the outline's loops, each
// corner moved `kInset` inside its edge, toward the side the mesh lies on.
std::vector<Loop> loopsOf(const eng::NavMesh& mesh) {
    std::vector<eng::NavEdge> edges;
    mesh.boundaryEdges(edges);
    auto key = [](const eng::Vec3& v) {
        return std::make_pair(static_cast<long>(std::lround(v.x * 100)), static_cast<long>(std::lround(v.z * 100)));
    };
    std::multimap<std::pair<long, long>, size_t> from;
    for (size_t i = 0; i < edges.size(); ++i) from.emplace(key(edges[i].a), i);
    std::vector<bool> used(edges.size(), false);
    std::vector<Loop> loops;
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        Loop loop;
        for (size_t e = first;;) {
            used[e] = true;
            const eng::NavEdge& edge = edges[e];
            const eng::Vec3 along = edge.b - edge.a;
            const float len = std::hypot(along.x, along.z);
            if (len > 0.05f) {
                const eng::Vec3 n(-along.z / len, 0, along.x / len);
                const eng::Vec3 mid = (edge.a + edge.b) * 0.5f;
                // The side the floor is on; a strip too thin to tell is walked on its edge.
                const float side = onMesh(mesh, mid + n * kInset) ? 1.0f : onMesh(mesh, mid - n * kInset) ? -1.0f : 0.0f;
                const eng::Vec3 in = n * (side * kInset);
                const eng::Vec3 deeper = mid + n * (side * (kInset + kStepIn));
                loop.points.push_back(edge.a + in);
                loop.inward.push_back(side != 0 && onMesh(mesh, deeper) ? deeper : edge.a + in);
                loop.points.push_back(edge.b + in);
                loop.inward.push_back(edge.b + in);
            }
            auto [lo, hi] = from.equal_range(key(edge.b));
            size_t next = edges.size();
            for (auto it = lo; it != hi; ++it)
                if (!used[it->second]) {
                    next = it->second;
                    break;
                }
            if (next == edges.size()) break;
            e = next;
        }
        if (!loop.points.empty()) loops.push_back(std::move(loop));
    }
    return loops;
}

struct Walker {
    Game& g;
    PlayerMovement& p;
    SetCamControl& cam;
    const eng::NavMesh& mesh;
    eng::Vec3 lo, hi;  // the map's floor, grown by a margin
    const eng::Transform& mapRoot;
    int rows;  // the plan's rows
    std::vector<std::string> faults;
    float metres = 0;  // walked, for the report

    std::string where(const eng::Vec3& w) const {
        // Map-local metres and the plan's cell (column, row from the top), as
        // the map's sources count them.
        const eng::Vec3 l = w - mapRoot.position();
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f) in cell (%ld, %ld)", l.x, l.y, l.z, std::lround(l.x / 5),
                      rows - 1 - std::lround(l.z / 5));
        return buf;
    }
    void fault(const std::string& what) {
        if (faults.size() < kReportMax) faults.push_back(what);
    }

    // Walks on the keys toward `to` until it is reached; false (with the fault
    // noted) when the player stops short or drops off the floor.
    bool walkTo(const eng::Vec3& to, const char* leg) {
        const eng::Vec3 start = p.transform().position();
        const int budget = static_cast<int>(flat(start, to) / (p.speed * kFrame) * 3) + 40;
        eng::Vec3 floor;
        const bool hasFloor = onMesh(mesh, to, &floor);
        for (int f = 0; f < budget; ++f) {
            const eng::Vec3 at = p.transform().position();
            if (flat(at, to) < kArrive) {
                metres += flat(start, to);
                g.world.input().releaseKey(eng::Key::W);
                return true;
            }
            if (at.y < lo.y - kBelowFloor || at.x < lo.x || at.z < lo.z || at.x > hi.x || at.z > hi.z) {
                fault(std::string("fell off the floor ") + leg + " at " + where(at) + " walking to " + where(to));
                g.world.input().releaseKey(eng::Key::W);
                return false;
            }
            cam.tempCamTarget = {0, glm::degrees(std::atan2(to.x - at.x, to.z - at.z))};
            cam.applyView();
            g.world.input().pressKey(eng::Key::W);
            g.world.step(kFrame);
        }
        g.world.input().releaseKey(eng::Key::W);
        const eng::Vec3 at = p.transform().position();
        if (hasFloor && at.y < floor.y - kBelowFloor)
            fault(std::string("sank below the floor ") + leg + " at " + where(at));
        else
            fault(std::string("stuck ") + leg + " at " + where(at) + ", " + std::to_string(flat(at, to)).substr(0, 4) +
                  " m short of " + where(to));
        return false;
    }

    // The loop from its first corner, stepping in from each edge and back.
    void walk(const Loop& loop) {
        p.teleport(loop.points[0] + eng::Vec3(0, 0.1f, 0));
        p.velocity = {0, 0, 0};
        g.run(0.1);
        for (size_t i = 0; i < loop.points.size(); ++i) {
            // A failed leg starts the next one where it should have ended.
            if (!walkTo(loop.points[i], "along the edge")) p.teleport(loop.points[i] + eng::Vec3(0, 0.1f, 0));
            if (flat(loop.inward[i], loop.points[i]) > 0.5f) {
                if (!walkTo(loop.inward[i], "stepping in")) p.teleport(loop.inward[i] + eng::Vec3(0, 0.1f, 0));
                if (!walkTo(loop.points[i], "back to the edge")) p.teleport(loop.points[i] + eng::Vec3(0, 0.1f, 0));
            }
        }
    }
};

TEST(WalkableFloor, EveryMapsEdgesAreWalkedWithoutFallingOrSticking) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE("map " + std::to_string(level + 1));
        Game g;
        ASSERT_TRUE(g.play(level));
        PlayerMovement* p = g.player();
        ASSERT_TRUE(p && p->setCamControl && MapController::ins);
        eng::Navigation& nav = eng::Navigation::of(g.world);
        ASSERT_TRUE(nav.hasMesh());
        const eng::NavMesh& mesh = nav.mesh();

        // Only the floor: no monster walks, no zone fires.
        eng::GameObject& root = MapController::ins->gameObject();
        std::vector<eng::NavMeshAgent*> agents;
        g.world.findComponents(agents);
        for (eng::NavMeshAgent* a : agents) a->gameObject().setActive(false);
        std::vector<eng::Collider*> colliders;
        g.world.findComponents(colliders);
        for (eng::Collider* c : colliders)
            if (c->isTrigger) c->setEnabled(false);
        // Nor do the things a kick sends rolling: they end up anywhere.
        std::vector<eng::Rigidbody*> bodies;
        g.world.findComponents(bodies);
        for (eng::Rigidbody* b : bodies)
            if (!b->isKinematic) b->gameObject().setActive(false);
        g.world.input().pressKey(eng::Key::Z);  // walking on the keys
        g.run(0.1);
        g.world.input().releaseKey(eng::Key::Z);

        // The floor's loops; the tops of the walls and the racks are out of reach.
        std::vector<Loop> loops = loopsOf(mesh);
        const size_t all = loops.size();
        std::erase_if(loops, [&](const Loop& l) { return l.points[0].y > root.transform().position().y + 0.5f; });
        ASSERT_FALSE(loops.empty());
        eng::Vec3 lo(1e9f), hi(-1e9f);
        for (const Loop& l : loops)
            for (const eng::Vec3& v : l.points) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
        lo -= eng::Vec3(1, 0, 1);
        hi += eng::Vec3(1, 0, 1);

        int rows = 0;
        std::ifstream plan(std::string(KEYCARD_SOURCE_DIR) + "/assets/maps/Map" + std::to_string(level + 1) + "/plan.txt");
        for (std::string line; std::getline(plan, line);) rows += !line.empty();
        Walker w{g, *p, *p->setCamControl, mesh, lo, hi, root.transform(), rows, {}};
        for (const Loop& l : loops) w.walk(l);
        std::string faults;
        for (const std::string& f : w.faults) faults += "\n  " + f;
        EXPECT_TRUE(w.faults.empty()) << loops.size() << " loops walked of " << all << ", " << w.metres << " m:" << faults;
    }
}

// The yard's glass wall stands across the corridor to the dock until the ball
// breaks it: until then nothing walks through it, the monster sleeping in the
// yard included, whichever side wakes it; the ball kicked along the corridor
// breaks it whether the player stops after the kick or walks on behind it,
// and then the way through is open.
TEST(WalkableFloor, TheYardsGlassHoldsUntilTheBallBreaksIt) {
    for (const double walkOn : {0.0, 3.0}) {
        SCOPED_TRACE("walking on " + std::to_string(walkOn) + " s after the kick");
        Game g;
        ASSERT_TRUE(g.play(2));
        const Yard yard(g.world);
        ASSERT_TRUE(yard.found());
        eng::GameObject *glass = yard.glass, *red = yard.red, *wakes = yard.wakes, *ball = yard.ball;
        const eng::NavMesh& mesh = eng::Navigation::of(g.world).mesh();
        auto throughGlass = [&] {
            std::vector<eng::Vec3> corners;
            bool partial = true;
            return mesh.findPath(red->transform().position(), wakes->transform().position(), corners, &partial) &&
                   !partial;
        };
        EXPECT_FALSE(throughGlass());

        // Into the ball from the yard's side, on the keys, along the corridor.
        PlayerMovement* p = g.player();
        g.world.input().pressKey(eng::Key::Z);
        g.run(0.1);
        g.world.input().releaseKey(eng::Key::Z);
        p->teleport(ball->transform().position() - eng::Vec3(6, 0.6f, 0) + eng::Vec3(0, 0.1f, 0));
        p->setCamControl->tempCamTarget = {0, 90};
        p->setCamControl->applyView();
        g.run(0.2);
        const float ballX = ball->transform().position().x;
        g.world.input().pressKey(eng::Key::W);
        for (int f = 0; f < 120 && std::fabs(ball->transform().position().x - ballX) < 0.05f; ++f) g.world.step(kFrame);
        ASSERT_GT(ball->transform().position().x - ballX, 0.05f) << "the ball was not kicked";
        g.run(walkOn);
        g.world.input().releaseKey(eng::Key::W);
        g.run(4);
        const auto* box = glass->getComponent<eng::BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->enabled()) << "the glass still stands; the ball is at x "
                                     << ball->transform().position().x - glass->transform().position().x
                                     << " from it";
        EXPECT_TRUE(throughGlass());
    }
}

// The red monster woken from the dock's side of the glass, sent to the side
// the player stands on: it waits at the glass while it stands and goes
// through once the ball breaks it, and the break builds no new mesh (a whole
// map's build is a frame of tens of milliseconds, a hitch in the window).
TEST(WalkableFloor, TheBrokenGlassLetsTheMonsterThroughWithNoNewMesh) {
    Game g;
    ASSERT_TRUE(g.play(2));
    const Yard yard(g.world);
    ASSERT_TRUE(yard.found());
    eng::GameObject *glass = yard.glass, *red = yard.red, *wakes = yard.wakes, *ball = yard.ball;
    ASSERT_TRUE(glass->getComponent<eng::NavMeshGate>());
    eng::Navigation& nav = eng::Navigation::of(g.world);
    const uint32_t builds = nav.buildCount();
    const float glassX = glass->transform().position().x;

    g.player()->teleport(wakes->transform().position() + eng::Vec3(0, 0.1f, 0));
    g.run(0.5);
    ASSERT_TRUE(red->activeInHierarchy()) << "the corridor did not wake the red monster";
    ASSERT_LT(red->transform().position().x, glassX);
    // Only the way is tested: it walks to the player's side and catches nobody.
    auto* enemy = red->getComponent<EnemyController>();
    ASSERT_TRUE(enemy);
    enemy->monsterName = MonsterName::NONE;
    enemy->setTarget(&wakes->transform());
    float farthest = -1e9f;
    for (int f = 0; f < 600; ++f) {
        g.world.step(kFrame);
        farthest = std::max(farthest, red->transform().position().x);
    }
    EXPECT_LT(farthest, glassX - 0.5f) << "through the standing glass";
    EXPECT_GT(farthest, glassX - 4) << "never came to the glass";

    // The ball, sent rolling down the corridor as a kick does.
    auto* body = ball->getComponent<eng::Rigidbody>();
    ASSERT_TRUE(body);
    body->setVelocity({8, 0, 0});
    const auto* box = glass->getComponent<eng::BoxCollider>();
    for (int f = 0; f < 180 && box->enabled(); ++f) g.world.step(kFrame);
    ASSERT_FALSE(box->enabled()) << "the ball did not break the glass";
    for (int f = 0; f < 600 && red->transform().position().x < glassX + 2; ++f) g.world.step(kFrame);
    EXPECT_GT(red->transform().position().x, glassX + 2) << "held at the broken glass";
    EXPECT_EQ(nav.buildCount(), builds);
}

// Walking into the kicked ball pushes it on along the corridor; the player
// never climbs onto it (it stands 1.2 m high, twice the step the player may
// take), head on or off its centre, at a walk that keeps pressing on after it.
TEST(WalkableFloor, WalkingIntoTheBallPushesItWithoutClimbingIt) {
    struct Approach {
        const char* name;
        float side;  // metres off the ball's centre line
    };
    for (const Approach& a : {Approach{"head on", 0.0f}, Approach{"off centre", 0.5f}, Approach{"at its side", 0.9f}}) {
        SCOPED_TRACE(a.name);
        Game g;
        ASSERT_TRUE(g.play(2));
        eng::GameObject* ball = g.world.find("Map3/KickBall");
        ASSERT_TRUE(ball);
        PlayerMovement* p = g.player();
        g.world.input().pressKey(eng::Key::Z);
        g.run(0.1);
        g.world.input().releaseKey(eng::Key::Z);
        const eng::Vec3 start = ball->transform().position();
        p->teleport(start + eng::Vec3(-4, -0.6f + 0.1f, a.side));
        p->setCamControl->tempCamTarget = {0, 90};
        p->setCamControl->applyView();
        g.run(0.3);
        const float floor = p->transform().position().y;
        float highest = floor;
        g.world.input().pressKey(eng::Key::W);
        for (int f = 0; f < 90; ++f) {
            g.world.step(kFrame);
            highest = std::max(highest, p->transform().position().y);
        }
        g.world.input().releaseKey(eng::Key::W);
        EXPECT_LT(highest - floor, p->controller->stepOffset * 0.5f) << "climbed onto the ball";
        EXPECT_GT(glm::distance(ball->transform().position(), start), 1.0f) << "the ball was not pushed";
    }
}

}  // namespace
