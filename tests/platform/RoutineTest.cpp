/*
 * Checks when a routine is resumed, and what ends it, by stepping an eng::World by hand and
 * reading what was written. The coroutines at the top write lines into a Journal, and the Spy
 * component that owns them writes its own handler calls into the same journal, so the order of the
 * lines is the order of events. A test starts a routine on the spy, steps the world by a fixed
 * time, then compares lines or counts frames. Journal lines stay until cleared, so a test that
 * waits for a line seen before has to clear it first.
 */
#include <gtest/gtest.h>

#include "Spy.h"
#include "platform/Log.h"

using eng::Routine;
using Lines = std::vector<std::string>;

namespace {

Routine noteAfter(Journal* j, double seconds, bool real, std::string what) {
    if (real)
        co_await eng::waitRealSeconds(seconds);
    else
        co_await eng::waitSeconds(seconds);
    j->add(what);
}

Routine twoFrames(Journal* j) {
    j->add("a");
    co_await eng::nextFrame();
    j->add("b");
    co_await eng::nextFrame();
    j->add("c");
}

Routine child(Journal* j) {
    j->add("child begins");
    co_await eng::waitSeconds(0.5);
    j->add("child ends");
}

Routine parent(Journal* j) {
    j->add("parent begins");
    co_await child(j);
    j->add("parent resumes");
    co_await child(j);
    j->add("parent ends");
}

Routine forever(Journal* j, double every) {
    for (;;) {
        co_await eng::waitSeconds(every);
        j->add("tick");
    }
}

// The stop is asked for while the routine is still running, so control comes back to it and the
// code up to the next co_await still runs. That wait, though of zero seconds, is where the routine
// ends.
Routine stopsItself(Journal* j, eng::Component* owner) {
    j->add("before");
    owner->stopAllRoutines();
    co_await eng::waitSeconds(0);
    j->add("after");
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        obj = world.createObject("O");
        spy = addSpy(obj, j, "spy");
    }
    // Frames of 1/60 s until the journal holds `line`; -1 if it never does.
    int framesUntil(const std::string& line, int limit = 400) {
        // The world is stepped before the journal is read, so 1 means the first step. A line that
        // is already there also gives 1.
        for (int f = 1; f <= limit; ++f) {
            world.step(1.0 / 60);
            for (auto& l : j.lines)
                if (l == line) return f;
        }
        return -1;
    }
    eng::World world;
    Journal j;
    eng::GameObject* obj = nullptr;
    Spy* spy = nullptr;
};

}  // namespace

TEST_F(RoutineTest, WaitsFollowGameOrRealTime) {
    struct Case {
        double timeScale;
        bool real;
        double seconds;
        int frames;  // at 60 frames a second; -1: never
    };
    // The frame count is the seconds divided by the scale, times 60: 1 s at scale 0.5 takes 120,
    // and 0.5 s at scale 2 takes 15. Real waits ignore the scale, and a wait of 0 still costs one
    // frame.
    const Case cases[] = {
        {1.0, false, 1.0, 60}, {0.5, false, 1.0, 120}, {0.0, false, 1.0, -1}, {1.0, true, 1.0, 60},
        {0.5, true, 1.0, 60},  {0.0, true, 1.0, 60},   {1.0, false, 0.0, 1},  {2.0, false, 0.5, 15},
    };
    for (const Case& c : cases) {
        eng::World w;
        Journal jj;
        eng::GameObject* o = w.createObject("O");
        Spy* s = addSpy(o, jj, "s");
        w.time().timeScale = c.timeScale;
        s->startRoutine(noteAfter(&jj, c.seconds, c.real, "woke"));
        int got = -1;
        // The bound of 300 lies well past the longest expected wait of 120 frames, so a routine
        // still asleep by then counts as never waking.
        for (int f = 1; f <= 300 && got < 0; ++f) {
            w.step(1.0 / 60);
            if (!jj.with("woke").empty()) got = f;
        }
        EXPECT_EQ(got, c.frames) << "scale " << c.timeScale << (c.real ? " real " : " game ") << c.seconds << " s";
    }
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrameAfterFrameHandlers) {
    spy->startRoutine(twoFrames(&j));
    EXPECT_EQ(j.lines.back(), "a");
    j.clear();
    world.step(kStep);
    EXPECT_EQ(j.lines, (Lines{"spy:first", "spy:physics", "spy:frame", "b", "spy:late"}));
    j.clear();
    world.step(kStep);
    EXPECT_EQ(j.with("c").size(), 1u);
}

TEST_F(RoutineTest, StartedDuringAFrameResumesOnTheNextOne) {
    world.step(kStep);
    spy->frameHook = [&](Spy& self) {
        self.startRoutine(twoFrames(&j));
        self.frameHook = nullptr;
    };
    j.clear();
    world.step(kStep);
    // The routine runs inside startRoutine up to its first wait, hence "a" right after spy:frame.
    // "b" is absent because the routine pass of this same frame must not resume it.
    EXPECT_EQ(j.lines, (Lines{"spy:physics", "spy:frame", "a", "spy:late"}));
    j.clear();
    world.step(kStep);
    EXPECT_EQ(j.with("b").size(), 1u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
    spy->startRoutine(parent(&j));
    EXPECT_EQ(j.lines.back(), "child begins");
    // The parent awaits two children of 0.5 s one after the other, 30 frames each.
    EXPECT_EQ(framesUntil("parent ends"), 60);
    EXPECT_EQ(j.with("parent")[1], "parent resumes");
    EXPECT_EQ(j.with("child").size(), 4u);
}

TEST_F(RoutineTest, StoppingOneOrAll) {
    eng::RoutineId a = spy->startRoutine(noteAfter(&j, 0.5, false, "a"));
    eng::RoutineId b = spy->startRoutine(noteAfter(&j, 0.5, false, "b"));
    EXPECT_TRUE(world.routines().isRunning(a));
    spy->stopRoutine(a);
    EXPECT_FALSE(world.routines().isRunning(a));
    EXPECT_EQ(framesUntil("b"), 30);
    EXPECT_TRUE(j.with("a").empty());
    EXPECT_FALSE(world.routines().isRunning(b)) << "a finished routine is no longer running";

    spy->startRoutine(noteAfter(&j, 0.5, false, "c"));
    spy->startRoutine(parent(&j));
    spy->stopAllRoutines();
    EXPECT_EQ(world.routines().liveCount(), 0u);
    EXPECT_EQ(framesUntil("c", 60), -1);
    EXPECT_TRUE(j.with("parent resumes").empty()) << "stopping a parent ends the routine it awaits";
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    spy->startRoutine(stopsItself(&j, spy));
    EXPECT_EQ(j.lines.back(), "before");
    EXPECT_EQ(framesUntil("after", 10), -1);
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingEndsRoutinesButDisablingTheComponentDoesNot) {
    spy->startRoutine(forever(&j, 0.1));
    spy->setEnabled(false);
    EXPECT_EQ(framesUntil("tick"), 6);
    spy->setEnabled(true);

    obj->setActive(false);
    EXPECT_EQ(world.routines().liveCount(), 0u);
    obj->setActive(true);
    // The loop has already written "tick" before, and that old line would be found on the first
    // frame.
    j.clear();
    EXPECT_EQ(framesUntil("tick", 30), -1) << "coming back does not restart them";

    // The object's children are part of it.
    eng::GameObject* c = world.createObject("C", obj);
    Spy* cs = addSpy(c, j, "c");
    cs->startRoutine(forever(&j, 0.1));
    obj->setActive(false);
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(RoutineTest, DestroyingTheObjectEndsItsRoutines) {
    spy->startRoutine(forever(&j, 0.1));
    world.destroy(obj);
    world.step(kStep);
    EXPECT_EQ(world.routines().liveCount(), 0u);
    for (int i = 0; i < 20; ++i) world.step(1.0 / 60);
    EXPECT_TRUE(j.with("tick").empty());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    obj->setActive(false);
    // Emptied so that the last log line read below comes from this start.
    eng::Log::clear();
    eng::RoutineId id = spy->startRoutine(twoFrames(&j));
    EXPECT_FALSE(id);
    EXPECT_TRUE(j.with("a").empty());
    ASSERT_FALSE(eng::Log::lines().empty());
    EXPECT_EQ(eng::Log::lines().back().level, eng::LogLevel::Warning);
    EXPECT_NE(eng::Log::lines().back().text.find("\"O\""), std::string::npos);
}

TEST_F(RoutineTest, DelayedCallsAreBoundToTheirOwner) {
    spy->callLater(0.5, [&] { j.add("game"); });
    spy->callLater(
        0.5, [&] { j.add("real"); }, /*real=*/true);
    world.time().timeScale = 0.5;
    // At half speed 30 frames are 0.5 s of real time but only 0.25 s of game time, so the game
    // call needs 30 frames more.
    EXPECT_EQ(framesUntil("real"), 30);
    EXPECT_TRUE(j.with("game").empty());
    EXPECT_EQ(framesUntil("game"), 30);

    spy->callLater(0.1, [&] { j.add("cancelled"); });
    spy->cancelCallsLater();
    eng::GameObject* other = world.createObject("Other");
    Spy* os = addSpy(other, j, "o");
    os->callLater(0.1, [&] { j.add("orphan"); });
    // Destroying the owner has to drop its pending call, as cancelling did for the spy.
    world.destroy(other);
    EXPECT_EQ(framesUntil("cancelled", 30), -1);
    EXPECT_TRUE(j.with("orphan").empty());
}
