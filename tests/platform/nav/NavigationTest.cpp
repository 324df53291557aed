#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshGate.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"

using eng::GameObject;
using eng::Vec3;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A 30 x 30 floor (top at y = 0) with a wall across the middle, x = 0,
// from z = -8 to z = 8: the way from west to east goes round one of its ends.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        map = world.createObject("Map1");
        surface = map->addComponent<eng::NavMeshSurface>();
        box(map, {0, -0.5f, 0}, {30, 1, 30});
        box(map, {0, 1, 0}, {1, 2, 16});
        frames(1);
        nav = world.system<eng::Navigation>();
    }
    GameObject* box(GameObject* parent, Vec3 pos, Vec3 size) {
        GameObject* o = world.createObject("Box", parent);
        o->transform().setPosition(pos);
        o->addComponent<eng::BoxCollider>()->size = size;
        return o;
    }
    // A second map of two floors, x from -15 to -1 and from 3 to 15, with a
    // 4 m gap between them that no agent can cross.
    eng::NavMeshSurface* twoIslands() {
        GameObject* island = world.createObject("Map2");
        auto* surface2 = island->addComponent<eng::NavMeshSurface>();
        box(island, {-8, -0.5f, 0}, {14, 1, 10});
        box(island, {9, -0.5f, 0}, {12, 1, 10});
        frames(1);
        return surface2;
    }
    eng::NavMeshAgent* agent(Vec3 pos, float speed = 5) {
        GameObject* o = world.createObject("Monster");
        o->transform().setPosition(pos);
        auto* a = o->addComponent<eng::NavMeshAgent>();
        a->speed = speed;
        a->acceleration = 20;
        return a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    static bool insideWall(Vec3 p) { return std::fabs(p.x) < 0.5f && std::fabs(p.z) < 8; }
    static float flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }

    eng::World world;
    GameObject* map = nullptr;
    eng::NavMeshSurface* surface = nullptr;
    eng::Navigation* nav = nullptr;
};

TEST_F(NavigationTest, TheMapsSurfaceBuildsAMesh) {
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(surface->built);
    EXPECT_TRUE(nav->hasMesh());
    std::vector<Vec3> path;
    bool partial = true;
    ASSERT_TRUE(nav->mesh().findPath({-6, 0, 0}, {6, 0, 0}, path, &partial));
    EXPECT_FALSE(partial);
    float length = 0;
    for (size_t i = 1; i < path.size(); ++i) length += glm::length(path[i] - path[i - 1]);
    EXPECT_GT(length, 2 * std::sqrt(36.0f + 64.0f) - 1);  // round an end of the wall
}

TEST_F(NavigationTest, AnAgentWalksRoundTheWallToATargetThatMoves) {
    eng::NavMeshAgent* a = agent({-6, 0, 0}, 6);
    GameObject* target = world.createObject("Player");
    target->transform().setPosition({6, 0, 0});
    auto* follower = a->gameObject().addComponent<eng::DestinationFollower>();
    follower->target = &target->transform();
    bool crossedWall = false;
    for (int i = 0; i < 600; ++i) {
        // The target strolls south along the east side.
        if (i < 200) target->transform().setPosition({6, 0, -i * 0.02f});
        frames(1);
        crossedWall |= insideWall(a->transform().position());
    }
    EXPECT_FALSE(crossedWall);
    EXPECT_LT(flat(a->transform().position(), {6, 0, -3.98f}), 0.6f);
    EXPECT_NEAR(a->transform().position().y, 0, 0.3f);
    EXPECT_LT(a->remainingDistance(), 0.6f);
}

TEST_F(NavigationTest, ADisabledFollowerLeavesTheDestinationWhereItWas) {
    eng::NavMeshAgent* a = agent({-6, 0, -12});
    GameObject* target = world.createObject("Player");
    target->transform().setPosition({-6, 0, 12});
    auto* follower = a->gameObject().addComponent<eng::DestinationFollower>();
    follower->target = &target->transform();
    frames(2);
    follower->setEnabled(false);
    target->transform().setPosition({6, 0, 12});
    frames(400);
    EXPECT_LT(flat(a->transform().position(), {-6, 0, 12}), 0.6f);
    EXPECT_EQ(a->destination(), Vec3(-6, 0, 12));

    follower->setEnabled(true);
    frames(300);
    EXPECT_LT(flat(a->transform().position(), {6, 0, 12}), 0.6f);
}

TEST_F(NavigationTest, StoppingHaltsTheWalkAndResumingCarriesOn) {
    eng::NavMeshAgent* a = agent({-6, 0, -12});
    a->setDestination({-6, 0, 12});
    frames(30);
    a->isStopped = true;
    frames(60);  // time to brake
    const Vec3 held = a->transform().position();
    frames(60);
    EXPECT_LT(flat(a->transform().position(), held), 0.01f);
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
    a->isStopped = false;
    frames(400);
    EXPECT_LT(flat(a->transform().position(), {-6, 0, 12}), 0.6f);
}

TEST_F(NavigationTest, AnUnreachableDestinationSendsTheAgentToTheNearestReachablePoint) {
    // An island east of a 4 m gap, with a tower far off the mesh.
    ASSERT_TRUE(twoIslands()->built);
    eng::NavMeshAgent* a = agent({-10, 0, 0});
    const struct {
        const char* what;
        Vec3 target;
    } cases[] = {{"across the gap", {9, 0, 0}}, {"far off the mesh", {200, 50, 0}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        a->setDestination(c.target);
        frames(300);
        const Vec3 p = a->transform().position();
        EXPECT_GT(p.x, -2.5f);
        EXPECT_LT(p.x, -1.0f);
        EXPECT_TRUE(std::isfinite(a->remainingDistance()));
        a->warp({-10, 0, 0});
    }
}

// A chased target stirs every frame. Out of reach it keeps the agent at the
// nearest reachable point however it stirs; once it is back in reach the
// agent plans a whole path and arrives, though it never stops stirring.
TEST_F(NavigationTest, AChasedTargetThatStirsEveryFrameIsReachedOnceItCanBe) {
    ASSERT_TRUE(twoIslands()->built);
    eng::NavMeshAgent* a = agent({-12, 0, -4}, 6);
    GameObject* target = world.createObject("Player");
    auto* follower = a->gameObject().addComponent<eng::DestinationFollower>();
    follower->target = &target->transform();
    const struct {
        const char* what;
        Vec3 from, step;
        Vec3 expected;  // where the agent ends, on the reachable side
        int stirs = 299;  // frames the target moves for
    } cases[] = {
        {"across the gap, strolling south", {9, 0, 3}, {0, 0, -0.02f}, {-1.5f, 0, -1}},
        {"across the gap, strolling away", {4, 0, 0}, {0.03f, 0, 0}, {-1.5f, 0, 0}},
        // Where it stops, not where it was when last looked at.
        {"across the gap, running north, then standing", {4, 0, -4}, {0, 0, 0.06f}, {-1.5f, 0, 2}, 100},
        {"in reach, strolling north", {-4, 0, -3}, {0, 0, 0.02f}, {-4, 0, 3}},
        {"in reach, strolling west", {-3, 0, 2}, {-0.03f, 0, 0}, {-11.97f, 0, 2}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 300; ++i) {
            target->transform().setPosition(c.from + c.step * static_cast<float>(std::min(i, c.stirs)));
            frames(1);
        }
        const Vec3 p = a->transform().position();
        if (c.from.x > 0) {
            EXPECT_GT(p.x, -2.5f);
            EXPECT_LT(p.x, -1.0f);
            EXPECT_LT(std::fabs(p.z - c.expected.z), 1.5f);
        } else {
            EXPECT_LT(flat(p, c.expected), 0.6f);
            EXPECT_LT(a->remainingDistance(), 0.6f);
        }
    }
}

// A monster waiting at the edge of the gap for a player across it, who then
// steps onto its side: it sets off at once, not on its next look round.
TEST_F(NavigationTest, ATargetThatComesIntoReachIsWalkedToAtOnce) {
    ASSERT_TRUE(twoIslands()->built);
    for (int wait : {300, 320, 340, 360}) {
        SCOPED_TRACE(wait);
        eng::NavMeshAgent* a = agent({-12, 0, -4}, 6);
        GameObject* target = world.createObject("Player");
        auto* follower = a->gameObject().addComponent<eng::DestinationFollower>();
        follower->target = &target->transform();
        for (int i = 0; i < wait; ++i) {
            target->transform().setPosition({9, 0, 3 - 0.02f * static_cast<float>(i)});
            frames(1);
        }
        const Vec3 waited = a->transform().position();
        ASSERT_GT(waited.x, -2.5f);
        target->transform().setPosition({-9, 0, waited.z});
        frames(15);
        EXPECT_LT(a->transform().position().x, waited.x - 0.5f);
        world.destroy(&a->gameObject());
        world.destroy(target);
        frames(1);
    }
}

// Agents that meet: head-on, one standing where it arrived in the other's way,
// a group sent to one spot. They never walk through each other, the walkers
// get where they were going, and those that arrived stay near where they
// stopped (an agent standing at the end of its path no longer samples
// avoidance: the others must still steer round it).
TEST_F(NavigationTest, AgentsThatMeetKeepApartAndStillArrive) {
    const struct {
        const char* what;
        std::vector<std::pair<Vec3, Vec3>> walks;  // from, to
        float arriveWithin;                        // of the destination
    } cases[] = {
        {"crossing head-on", {{{-10, 0, -12}, {10, 0, -12}}, {{10, 0, -12}, {-10, 0, -12}}}, 0.6f},
        {"one standing in the way", {{{2, 0, -12}, {2, 0, -12}}, {{-10, 0, -12}, {10, 0, -12}}}, 0.6f},
        {"four sent to one spot",
         {{{-10, 0, -12}, {6, 0, -12}}, {{10, 0, -10}, {6, 0, -12}}, {{6, 0, 12}, {6, 0, -12}}, {{-6, 0, 12}, {6, 0, -12}}},
         2.0f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<eng::NavMeshAgent*> agents;
        for (auto& [from, to] : c.walks) {
            eng::NavMeshAgent* a = agent(from, 5);
            a->setDestination(to);
            agents.push_back(a);
        }
        float closest = 1e9f;
        for (int i = 0; i < 480; ++i) {
            frames(1);
            for (size_t j = 0; j < agents.size(); ++j)
                for (size_t k = j + 1; k < agents.size(); ++k)
                    closest = std::min(closest, flat(agents[j]->transform().position(), agents[k]->transform().position()));
        }
        // Two radii of 0.5 m apart, less a little the crowd's collisions allow.
        EXPECT_GT(closest, 0.75f);
        for (size_t j = 0; j < agents.size(); ++j)
            EXPECT_LT(flat(agents[j]->transform().position(), c.walks[j].second), c.arriveWithin) << "agent " << j;
        for (eng::NavMeshAgent* a : agents) world.destroy(&a->gameObject());
        frames(1);
    }
}

TEST_F(NavigationTest, AgentsArePutOnTheMeshWhenSpawnedAndWhenAScriptMovesThem) {
    eng::NavMeshAgent* a = agent({-6, 1.5f, -12});
    frames(1);
    EXPECT_NEAR(a->transform().position().y, 0, 0.3f);
    EXPECT_TRUE(a->isOnNavMesh());

    a->setDestination({-6, 0, 12});
    frames(20);
    // The relocation of a patrolling monster: disabled, moved, enabled.
    a->setEnabled(false);
    a->transform().setPosition({6, 0, -12});
    frames(5);
    EXPECT_EQ(a->transform().position(), Vec3(6, 0, -12));
    a->setEnabled(true);
    frames(1);
    EXPECT_LT(flat(a->transform().position(), {6, 0, -12}), 0.3f);

    // Moved while enabled: carries on from there.
    a->setDestination({6, 0, 12});
    frames(5);
    a->transform().setPosition({6, 0, 6});
    frames(120);
    EXPECT_LT(flat(a->transform().position(), {6, 0, 12}), 0.6f);
}

TEST_F(NavigationTest, ADestinationSetBeforeTheMeshExistsIsWalkedOnceItDoes) {
    eng::World w;
    GameObject* m = w.createObject("Map");
    m->setActive(false);
    m->addComponent<eng::NavMeshSurface>();
    GameObject* floor = w.createObject("Floor", m);
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<eng::BoxCollider>()->size = {20, 1, 20};
    GameObject* o = w.createObject("Monster");
    auto* a = o->addComponent<eng::NavMeshAgent>();
    a->speed = 5;
    a->setDestination({5, 0, 5});
    w.step(kFrame);
    EXPECT_FALSE(a->isOnNavMesh());
    m->setActive(true);
    for (int i = 0; i < 200; ++i) w.step(kFrame);
    EXPECT_LT(flat(o->transform().position(), {5, 0, 5}), 0.6f);
}

TEST_F(NavigationTest, AReviveKeepsTheMeshAndTheNextMapReplacesIt) {
    const dtNavMesh* first = nav->mesh().detourMesh();
    map->setActive(false);
    frames(1);
    map->setActive(true);
    frames(1);
    EXPECT_EQ(nav->mesh().detourMesh(), first);
    EXPECT_TRUE(nav->hasMesh());

    world.destroy(map);
    frames(1);
    EXPECT_FALSE(nav->hasMesh());

    GameObject* next = world.createObject("Map2");
    auto* s2 = next->addComponent<eng::NavMeshSurface>();
    box(next, {100, -0.5f, 0}, {10, 1, 10});
    frames(1);
    EXPECT_TRUE(s2->built);
    Vec3 p;
    EXPECT_TRUE(nav->mesh().nearestPoint({100, 0, 0}, p));
    EXPECT_FALSE(nav->mesh().nearestPoint({0, 0, 0}, p));
}

TEST_F(NavigationTest, AMapWithNothingWalkableWarnsAndBuildsNothing) {
    GameObject* empty = world.createObject("Empty");
    auto* s = empty->addComponent<eng::NavMeshSurface>();
    eng::Log::clear();
    frames(1);
    EXPECT_FALSE(s->built);
    EXPECT_FALSE(nav->hasMesh());
    bool warned = false;
    for (auto& l : eng::Log::lines()) warned |= l.level == eng::LogLevel::Warning && l.text.find("Empty") != std::string::npos;
    EXPECT_TRUE(warned);
    // Agents stand still; nothing breaks.
    eng::NavMeshAgent* a = agent({0, 0, 0});
    a->setDestination({5, 0, 5});
    frames(10);
    EXPECT_EQ(a->transform().position(), Vec3(0, 0, 0));
}

}  // namespace

namespace {

// The floor's outline and the wall's outline come back as closed loops lying
// where walking ends: the floor's edge and the wall's sides, kept an agent's
// radius off, never across open floor.
TEST_F(NavigationTest, TheMeshsBoundaryOutlinesTheFloorAndTheWall) {
    std::vector<eng::NavEdge> edges;
    nav->mesh().boundaryEdges(edges);
    ASSERT_FALSE(edges.empty());
    const float r = nav->mesh().settings().agentRadius;
    const float slack = nav->mesh().settings().cellSize * 2;
    float outline = 0, aroundWall = 0;
    for (const eng::NavEdge& e : edges) {
        const Vec3 mid = (e.a + e.b) * 0.5f;
        EXPECT_NEAR(mid.y, 0, 0.3f);
        const bool onOutline = std::max(std::fabs(mid.x), std::fabs(mid.z)) > 15 - r - slack;
        const bool byWall = std::fabs(mid.x) < 0.5f + r + slack && std::fabs(mid.z) < 8 + r + slack;
        EXPECT_TRUE(onOutline || byWall) << "an edge across open floor at " << mid.x << ", " << mid.z;
        (onOutline ? outline : aroundWall) += flat(e.a, e.b);
    }
    EXPECT_NEAR(outline, 4 * (30 - 2 * r), 4 * 2 * slack);
    EXPECT_NEAR(aroundWall, 2 * (1 + 2 * r) + 2 * (16 + 2 * r), 4 * 2 * slack);

    // Every corner is where one edge ends and the next begins.
    for (const eng::NavEdge& e : edges) {
        int starts = 0, ends = 0;
        for (const eng::NavEdge& f : edges) {
            starts += glm::length(f.a - e.b) < 1e-4f;
            ends += glm::length(f.b - e.a) < 1e-4f;
        }
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(ends, 1);
    }

    const size_t before = edges.size();
    eng::NavMesh none;
    none.boundaryEdges(edges);  // no mesh: nothing added
    EXPECT_EQ(edges.size(), before);
}

// A corridor with a pane across it that is a gate: while it is closed no path
// and no agent goes through, and its floor is an edge of the mesh; opened, the
// way is walked by an agent already waiting at it, and closed again it holds,
// with never a new mesh built.
TEST_F(NavigationTest, AGateHoldsTheWayUntilItOpensWithNoNewMesh) {
    GameObject* corridor = world.createObject("Map2");
    corridor->addComponent<eng::NavMeshSurface>();
    box(corridor, {0, -0.5f, 0}, {30, 1, 4});
    auto* gate = box(corridor, {0, 1.5f, 0}, {0.2f, 3, 4.4f})->addComponent<eng::NavMeshGate>();
    frames(1);
    ASSERT_TRUE(nav->hasMesh());
    const uint32_t builds = nav->buildCount();
    EXPECT_GT(nav->mesh().gatePolygonCount(0), 0);
    auto through = [&] {
        std::vector<Vec3> path;
        bool partial = true;
        return nav->mesh().findPath({-10, 0, 0}, {10, 0, 0}, path, &partial) && !partial;
    };
    auto edgesAcross = [&] {
        std::vector<eng::NavEdge> edges;
        nav->mesh().boundaryEdges(edges);
        return std::count_if(edges.begin(), edges.end(), [](const eng::NavEdge& e) {
            const Vec3 mid = (e.a + e.b) * 0.5f;
            return std::fabs(mid.x) < 3 && std::fabs(mid.z) < 1;
        });
    };
    EXPECT_FALSE(through());
    EXPECT_EQ(edgesAcross(), 2);  // the floor ends on either side of the pane

    eng::NavMeshAgent* a = agent({-10, 0, 0}, 6);
    a->setDestination({10, 0, 0});
    float farthest = -100;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        farthest = std::max(farthest, a->transform().position().x);
    }
    EXPECT_LT(farthest, -0.1f) << "walked into the closed gate";
    EXPECT_GT(farthest, -2.5f) << "did not walk up to the gate";

    gate->setOpen(true);
    EXPECT_TRUE(through());
    EXPECT_EQ(edgesAcross(), 0);
    frames(300);
    EXPECT_LT(flat(a->transform().position(), {10, 0, 0}), 0.6f);

    gate->setOpen(false);
    EXPECT_FALSE(through());
    a->setDestination({-10, 0, 0});
    float back = 100;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        back = std::min(back, a->transform().position().x);
    }
    EXPECT_GT(back, 0.1f) << "walked through the gate closed again";
    EXPECT_EQ(nav->buildCount(), builds);
}

}  // namespace
