/*
 * Rides an object along waypoints in a stepped world and checks its position, the report of its
 * arrival, stopping and restarting, loops and orientation. A test sets a path, calls startMoving
 * and then steps 1/60 s frames. At the usual speed of 6 the rider covers 0.1 m a frame, so ten
 * frames make one metre and expected positions can be worked out by counting. Arrivals are counted
 * by a listener that the fixture registers.
 */
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PathMover.h"
#include "platform/World.h"

using eng::Vec3;

namespace {

// GoogleTest builds a new fixture for each test, so the world, the rider at the origin and the
// count of ends all start afresh.
class PathMoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        rider = world.createObject("Rider");
        mover = rider->addComponent<eng::PathMover>();
        mover->speed = 6;  // 0.1 m per 1/60 s frame
        mover->addEndListener([this] { ++ends; });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    Vec3 pos() const { return rider->transform().position(); }
    eng::World world;
    eng::GameObject* rider = nullptr;
    eng::PathMover* mover = nullptr;
    int ends = 0;
};

// Compares by distance with a small tolerance, because positions are sums of many rounded steps.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(glm::distance(a, b), 0, tol) << a.x << "," << a.y << "," << a.z;
}

}  // namespace

// The first leg starts where the rider stands, not at the first waypoint: 10 frames bring it from
// the origin to (1, 0, 0), and 10 more along z to the end.
TEST_F(PathMoverTest, RidesTheWaypointsAtItsSpeedAndReportsTheEnd) {
    mover->setPath(std::vector<Vec3>{{1, 0, 0}, {1, 0, 1}});
    frames(5);
    expectNear(pos(), {0, 0, 0});  // waits to be started
    mover->startMoving();
    EXPECT_TRUE(mover->isMoving());
    frames(5);
    expectNear(pos(), {0.5f, 0, 0});
    frames(5);
    expectNear(pos(), {1, 0, 0});
    // The target moves on in the very frame a waypoint is reached, so no frame is lost at the
    // corner.
    EXPECT_EQ(mover->targetIndex(), 1u);
    frames(5);
    expectNear(pos(), {1, 0, 0.5f});
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(mover->reachedEnd);
    frames(5);
    expectNear(pos(), {1, 0, 1});
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(mover->reachedEnd);
    EXPECT_FALSE(mover->isMoving());
    frames(10);
    EXPECT_EQ(ends, 1) << "the end is reported once";
}

// The whole path is 1 + 1 + 1 + 4 = 7 m, less than the 10 m of one frame. Distance left over at a
// waypoint must carry on to the next, and the rider stops at the last one.
TEST_F(PathMoverTest, PassesSeveralWaypointsInOneFrame) {
    mover->speed = 600;  // 10 m a frame
    mover->setPath(std::vector<Vec3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    mover->startMoving();
    frames(1);
    expectNear(pos(), {3, 4, 0});
    EXPECT_EQ(ends, 1);
}

TEST_F(PathMoverTest, FollowsTheChildrenOfAPathObjectAsTheyMove) {
    eng::GameObject* path = world.createObject("Path");
    world.createObject("P0", path)->transform().setLocalPosition({0, 0, 1});
    world.createObject("P1", path)->transform().setLocalPosition({0, 0, 2});
    // Moving the parent gives the children world positions (5, 0, 1) and (5, 0, 2).
    path->transform().setPosition({5, 0, 0});
    rider->transform().setPosition({5, 0, 0});
    mover->setPath(eng::Ref<eng::GameObject>(path));
    EXPECT_EQ(mover->waypointCount(), 2u);
    mover->startMoving();
    frames(10);
    expectNear(pos(), {5, 0, 1});
    path->transform().setPosition({6, 0, 0});  // the path carries its waypoints
    // The last waypoint is now at (6, 0, 2), about 1.41 m from the rider, or 15 frames; 20 leave
    // room. Waypoints copied when the path was set would lead to x 5 instead.
    frames(20);
    EXPECT_EQ(ends, 1);
    expectNear(pos(), {6, 0, 2});
}

TEST_F(PathMoverTest, StopResumeAndRestart) {
    mover->setPath(std::vector<Vec3>{{2, 0, 0}});
    mover->startMoving();
    frames(5);
    mover->stopMoving();
    frames(5);
    expectNear(pos(), {0.5f, 0, 0});
    mover->resumeMoving();
    frames(5);
    expectNear(pos(), {1, 0, 0});
    // With this set, startMoving puts the rider on the first waypoint at once, before any frame
    // has run.
    mover->snapToStart = true;
    mover->setPath(std::vector<Vec3>{{0, 0, 5}, {0, 0, 6}});
    mover->startMoving();
    expectNear(pos(), {0, 0, 5});
    frames(10);
    EXPECT_EQ(ends, 1);
    mover->resumeMoving();
    EXPECT_FALSE(mover->isMoving()) << "a finished ride does not resume";
}

// Changes made while listeners are being called follow two rules: a removed listener is skipped
// even in the current round, and an added one first runs in the next round.
TEST_F(PathMoverTest, ListenersMayRestartRemoveAndAddWhileCalled) {
    mover->clearEndListeners();
    // At 0.1 m the path takes exactly one frame, so each frame below is one full round of calls.
    mover->setPath(std::vector<Vec3>{{0.1f, 0, 0}});
    std::vector<std::string> calls;
    // Captured by reference because the listener that removes this id is registered before the id
    // is known.
    int second = 0;
    mover->addEndListener([&] { calls.push_back("once"); }, /*once=*/true);
    mover->addEndListener([&] {
        calls.push_back("restart");
        mover->removeEndListener(second);
        mover->addEndListener([&] { calls.push_back("added"); });
        rider->transform().setPosition({0, 0, 0});
        mover->startMoving();
    });
    second = mover->addEndListener([&] { calls.push_back("removed"); });
    mover->startMoving();
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "restart"}));
    EXPECT_TRUE(mover->isMoving()) << "restarted from its own end";
    // The second round no longer has the once-only listener, and removes an id that is already
    // gone. It runs the "added" listener from round one, while the one added now has to wait.
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "restart", "restart", "added"}));
}

TEST_F(PathMoverTest, LoopingPathGoesRoundAndNeverEnds) {
    mover->loop = true;
    mover->setPath(std::vector<Vec3>{{1, 0, 0}, {0, 0, 0}});
    mover->startMoving();
    // One lap is 2 m or 20 frames, so 30 frames end one and a half laps in, at the far waypoint.
    frames(30);
    expectNear(pos(), {1, 0, 0});
    EXPECT_EQ(ends, 0);
    // Waypoints on one spot must not spin the frame forever.
    mover->setPath(std::vector<Vec3>{{2, 2, 2}, {2, 2, 2}});
    rider->transform().setPosition({2, 2, 2});
    // Steps between coinciding waypoints use up no distance, so a loop that runs until the frame's
    // distance is spent would never finish.
    frames(2);
    expectNear(pos(), {2, 2, 2});
    EXPECT_TRUE(mover->isMoving());
}

// No path is set at all here. The warning must name the object, so that the log tells which one
// lacks a path.
TEST_F(PathMoverTest, EmptyPathEndsAtOnceWithAWarning) {
    eng::Log::clear();
    mover->startMoving();
    ASSERT_FALSE(eng::Log::lines().empty());
    EXPECT_EQ(eng::Log::lines().back().level, eng::LogLevel::Warning);
    EXPECT_NE(eng::Log::lines().back().text.find("Rider"), std::string::npos);
    frames(1);
    EXPECT_EQ(ends, 1) << "whoever waits for the end is not left hanging";
}

// The path runs along negative x, so the rider's forward direction must become the unit vector
// (-1, 0, 0).
TEST_F(PathMoverTest, OrientsAlongThePathWhenAsked) {
    mover->orientToPath = true;
    mover->setPath(std::vector<Vec3>{{-3, 0, 0}});
    mover->startMoving();
    frames(2);
    expectNear(rider->transform().forward(), {-1, 0, 0});
}
