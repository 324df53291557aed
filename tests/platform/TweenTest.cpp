/*
 * Tests the tween system by playing tweens in a world that is stepped one sixtieth of a second at
 * a time, so that durations turn into whole frame counts. A tween is made through the world's
 * TweenSystem, shaped by chained setters, and advanced by world.step; the tests then read the
 * transform, the returned handle or the lines that callbacks wrote into the journal. The first
 * part covers single tweens and how they end, the middle part sequences, whose members are driven
 * by the sequence, and the last part routines that await a tween. Final values are often compared
 * exactly, because a finished tween is expected to land on its target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Spy.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"

using eng::Ease;
using eng::Tween;
using eng::Vec3;
using Lines = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        obj = world.createObject("O");
    }
    // Looks up the transform through obj on every call, so a test that gives obj a new object gets
    // that one's transform.
    eng::Transform& tr() { return obj->transform(); }
    eng::TweenSystem& tweens() { return world.tweens(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    // Frames until the journal holds `line`; -1 if it never does.
    int framesUntil(const std::string& line, int limit = 400) {
        // Counts from the first step taken here and matches whole lines. Frames stepped before the
        // call have to be subtracted from the expected number, and a line left from earlier is
        // found at once.
        for (int f = 1; f <= limit; ++f) {
            world.step(kFrame);
            for (auto& l : j.lines)
                if (l == line) return f;
        }
        return -1;
    }
    eng::World world;
    eng::GameObject* obj = nullptr;
    Journal j;
};

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct EaseCase {
    Ease ease;
    float quarter;  // value at t = 0.25
};
// The values follow from the usual formulas at t = 0.25: in-quad is 0.25 squared, 0.0625, out-quad
// is 1 - 0.75 squared, 0.4375, and in-expo is 2 to the power -7.5, about 0.0055. In-back is below
// zero because it first pulls away from the target.
const EaseCase kEases[] = {
    {Ease::Linear, 0.25f},        {Ease::InQuad, 0.0625f},       {Ease::OutQuad, 0.4375f},  {Ease::OutExpo, 0.8232233f},
    {Ease::InBack, -0.0641366f},  {Ease::InOutSine, 0.1464466f}, {Ease::InOutQuad, 0.125f}, {Ease::InExpo, 0.0055243f},
    {Ease::InQuart, 0.00390625f}, {Ease::Default, 0.4375f},  // the project default is out-quad
};

}  // namespace

TEST(Ease, EndpointsAndAQuarterWay) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The plain exponential formula does not reach its ends: 2 to the power -10 is about
        // 0.001, far outside this tolerance, so the ends need to be exact for those eases too.
        EXPECT_NEAR(eng::evaluateEase(c.ease, 0), 0, 1e-6f);
        EXPECT_NEAR(eng::evaluateEase(c.ease, 1), 1, 1e-6f);
        EXPECT_NEAR(eng::evaluateEase(c.ease, 0.25f), c.quarter, 1e-5f);
    }
}

TEST_F(TweenTest, EachEaseShapesTheTweenAndEndsExactly) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        tr().setLocalPosition({0, 0, 0});
        tweens().localMove(tr(), {4, 0, 0}, 1.0).setEase(c.ease);
        frames(15);  // a tween made between frames starts with the next one
        EXPECT_NEAR(tr().localPosition().x, 4 * c.quarter, 1e-3f);
        frames(45);
        // Compared without a tolerance: the last frame has to write the target value itself,
        // whatever rounding the 60 steps have gathered. The tween must also be gone, or it would
        // write on during the next ease.
        EXPECT_EQ(tr().localPosition(), Vec3(4, 0, 0));
        EXPECT_EQ(tweens().activeCount(), 0u);
    }
}

TEST_F(TweenTest, CompletesOnceAfterItsDurationAsARoutineWouldWake) {
    int calls = 0;
    Tween t = tweens().move(tr(), {0, 2, 0}, 0.5).onComplete([&] {
        ++calls;
        j.add("done");
    });
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(framesUntil("done"), 30);
    EXPECT_FALSE(t.isActive());
    frames(5);
    EXPECT_EQ(calls, 1);
    expectNear(tr().position(), {0, 2, 0});

    // Made inside a frame, it still lasts its full duration from that moment.
    eng::GameObject* driver = world.createObject("Driver");
    Spy* spy = addSpy(driver, j, "d");
    world.step(kFrame);
    spy->frameHook = [&](Spy& s) {
        s.world().tweens().delayedCall(&s, 0.5, [&] { j.add("called"); });
        s.frameHook = nullptr;
    };
    // The hook runs in the first of these frames and the 0.5 s count from there, so 30 more frames
    // follow: 31 and not 30.
    EXPECT_EQ(framesUntil("called"), 31);
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsTakenWhenItStarts) {
    tr().setPosition({0, 0, 0});
    tweens().move(tr(), {10, 0, 0}, 1.0).setDelay(0.5).setEase(Ease::Linear).onComplete([&] { j.add("done"); });
    frames(15);
    EXPECT_EQ(tr().position().x, 0);
    tr().setPosition({5, 0, 0});  // moved during the delay
    // The first 15 frames use up the rest of the delay and the other 30 play half of the move.
    // From 5 to 10 that is 7.5; had the start value been taken when the tween was made, it would
    // be 5.
    frames(15 + 30);
    EXPECT_NEAR(tr().position().x, 7.5f, 1e-3f);
    EXPECT_EQ(framesUntil("done"), 30);
}

TEST_F(TweenTest, LoopsAndYoyo) {
    struct Case {
        int loops;
        bool yoyo;
        int frames;
        float x;
        bool active;
    };
    // A round takes 60 frames. Without yoyo, frame 75 is a quarter into the second round; with it,
    // even rounds run backwards, so two rounds end at 0 and three at 1. A count of -1 never ends:
    // after 630 frames it is halfway through the eleventh round, going forward again.
    const Case cases[] = {
        {3, false, 75, 0.25f, true}, {3, false, 180, 1, false}, {2, true, 90, 0.5f, true},
        {2, true, 120, 0, false},    {3, true, 180, 1, false},  {-1, true, 630, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << (c.yoyo ? " yoyo " : " ") << c.frames);
        // Some cases leave their tween running, and it would go on writing to the same position.
        tweens().killAll();
        tr().setLocalPosition({0, 0, 0});
        Tween t = tweens().localMove(tr(), {1, 0, 0}, 1.0).setEase(Ease::Linear).setLoops(c.loops, c.yoyo);
        frames(c.frames);
        EXPECT_NEAR(tr().localPosition().x, c.x, 1e-3f);
        EXPECT_EQ(t.isActive(), c.active);
    }
}

TEST_F(TweenTest, KillWithOrWithoutCompleting) {
    int calls = 0;
    Tween a = tweens().localMove(tr(), {8, 0, 0}, 1.0).setEase(Ease::Linear).onComplete([&] { ++calls; });
    frames(30);
    a.kill();
    frames(40);
    EXPECT_NEAR(tr().localPosition().x, 4, 1e-3f) << "killed where it stood";
    EXPECT_EQ(calls, 0);
    // Asking for completion must not move the object to the end or run the callback once the tween
    // has been killed.
    a.kill(true);  // a dead tween stays dead
    EXPECT_EQ(calls, 0);

    Tween b = tweens().localMove(tr(), {0, 0, 0}, 1.0).onComplete([&] { ++calls; });
    frames(10);
    b.kill(true);
    // No frame is stepped after the kill: both the end value and the callback are delivered before
    // kill returns.
    EXPECT_EQ(tr().localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(calls, 1);

    // A delayed call killed with completion runs now.
    tweens().delayedCall(nullptr, 5, [&] { ++calls; }).kill(true);
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, KillByIdAndByTarget) {
    eng::GameObject* other = world.createObject("Other");
    int completed = 0;
    tweens().localMove(tr(), {1, 0, 0}, 1).setId("door");
    tweens().scale(other->transform(), {2, 2, 2}, 1).setId("door").onComplete([&] { ++completed; });
    Tween keep = tweens().localMove(other->transform(), {3, 0, 0}, 1).setId("lamp");
    frames(5);
    EXPECT_EQ(tweens().killById("nothing"), 0);
    EXPECT_EQ(tweens().killById(""), 0) << "an empty id names no tween";
    // Two tweens carry this id, on different targets, but only one of them has a callback, so the
    // kill counts 2 while completed counts 1.
    EXPECT_EQ(tweens().killById("door", /*complete=*/true), 2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(other->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_TRUE(keep.isActive());

    tweens().localRotate(tr(), {0, 90, 0}, 1);
    tweens().delayedCall(obj, 1, [] {});
    // The transform and its object are separate targets. The rotation is found under the transform
    // and the delayed call under the object, so each kill counts 1.
    EXPECT_EQ(tweens().killTarget(&tr()), 1);
    EXPECT_EQ(tweens().killTarget(obj), 1) << "a delayed call's owner is its target";
    EXPECT_EQ(tweens().killTarget(&other->transform()), 1);
    EXPECT_FALSE(keep.isActive());
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    eng::GameObject* doomed = world.createObject("Doomed");
    // A child of the doomed object: destroying the parent must also end the tweens, the value
    // tween and the delayed call that hang on the leaf.
    eng::GameObject* leaf = world.createObject("Leaf", doomed);
    int calls = 0;
    Tween a = tweens().move(doomed->transform(), {5, 0, 0}, 1).onComplete([&] { ++calls; });
    Tween b = tweens().shakeRotation(leaf->transform(), 1, 20);
    Tween c = tweens().value(*leaf, 0, 1, 1, [&](float) { ++calls; });
    Tween d = tweens().delayedCall(leaf, 0.5, [&] { ++calls; });
    frames(10);
    world.destroy(doomed);
    frames(1);  // still alive, and tweened, until the end of this frame
    // The value tween raised the count on the frames it played, the last one included. From here
    // on the count has to stay at 0.
    calls = 0;
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    EXPECT_FALSE(c.isActive());
    EXPECT_FALSE(d.isActive());
    frames(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, SequenceTiming) {
    eng::GameObject* b = world.createObject("B");
    // Makes a callback that writes the frame in which it runs, not the one in which it was made.
    // The text is captured by value, as the callback outlives this call.
    auto note = [&](const char* what) {
        return [this, what] { j.add(std::to_string(world.frameCount()) + " " + what); };
    };
    const uint64_t start = world.frameCount();
    eng::Sequence s = tweens().sequence();
    s.append(tweens().localMove(tr(), {1, 0, 0}, 1).onComplete(note("first")));
    s.appendInterval(0.5);
    s.appendCallback(note("callback"));
    s.append(tweens().localMove(tr(), {1, 1, 0}, 1).onComplete(note("second")));
    // Joined means starting together with the member appended last, at 1.5 s, so this one ends at
    // 2 s, frame 120, before the move it was joined to.
    s.join(tweens().scale(b->transform(), {2, 2, 2}, 0.5).onComplete(note("joined")));
    // Placed at 0.25 s whatever was appended before. Its own delay of 0.25 s counts on top, then
    // it plays for 0.25 s: done at 0.75 s, frame 45.
    s.insert(0.25, tweens().localMove(b->transform(), {0, 0, 3}, 0.25).setDelay(0.25).onComplete(note("inserted")));
    s.onComplete(note("sequence"));
    frames(200);
    auto at = [&](int frame, const char* what) { return std::to_string(start + frame) + " " + what; };
    // The move appended second starts after 1 s of moving and 0.5 s of interval, at frame 90, and
    // ends at frame 150. There its own callback comes before that of the sequence.
    EXPECT_EQ(j.lines, (Lines{at(45, "inserted"), at(60, "first"), at(90, "callback"), at(120, "joined"),
                              at(150, "second"), at(150, "sequence")}));
    EXPECT_EQ(tr().localPosition(), Vec3(1, 1, 0));
    EXPECT_EQ(b->transform().localPosition(), Vec3(0, 0, 3));
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, SequenceMembersDrivenOnlyByTheSequence) {
    // Appended tweens must not also run on their own.
    eng::Sequence s = tweens().sequence();
    s.appendInterval(1);
    s.append(tweens().localMove(tr(), {1, 0, 0}, 1).setEase(Ease::Linear));
    frames(30);
    // Still within the interval of 1 s. A tween that also ran on its own would already stand at
    // 0.5 here, and at its end by the check below.
    EXPECT_EQ(tr().localPosition().x, 0);
    frames(60);
    EXPECT_NEAR(tr().localPosition().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, KillingASequence) {
    eng::GameObject* b = world.createObject("B");
    Lines order;
    eng::Sequence s = tweens().sequence();
    s.append(tweens().localMove(tr(), {1, 0, 0}, 1).onComplete([&] { order.push_back("a"); }));
    s.appendCallback([&] { order.push_back("cb"); });
    s.append(tweens().localMove(b->transform(), {2, 0, 0}, 1).onComplete([&] { order.push_back("b"); }));
    s.onComplete([&] { order.push_back("seq"); });
    s.setId("ride");
    frames(10);
    // The sequence counts as one; its members are not counted apart.
    EXPECT_EQ(tweens().killById("ride", /*complete=*/true), 1);
    // Only 10 frames have been played, yet completion runs the callbacks that were still to come,
    // in the order of the timeline and with the sequence's own last.
    EXPECT_EQ(order, (Lines{"a", "cb", "b", "seq"}));
    EXPECT_EQ(b->transform().localPosition(), Vec3(2, 0, 0));
    EXPECT_EQ(tweens().activeCount(), 0u) << "its members end with it";

    eng::Sequence t = tweens().sequence();
    Tween member = tweens().localMove(tr(), {5, 0, 0}, 1);
    t.append(member);
    frames(10);
    t.kill();
    EXPECT_FALSE(member.isActive());
    // Killed without completing, the member leaves the object where it stands, and the following
    // frames must not move it.
    const float x = tr().localPosition().x;
    frames(10);
    EXPECT_EQ(tr().localPosition().x, x);
}

TEST_F(TweenTest, SequenceCarriesOnWhenAMembersTargetDies) {
    eng::GameObject* doomed = world.createObject("Doomed");
    eng::Sequence s = tweens().sequence();
    s.append(tweens().localMove(doomed->transform(), {1, 0, 0}, 0.5));
    s.append(tweens().localMove(tr(), {1, 0, 0}, 0.5));
    s.onComplete([&] { j.add("done"); });
    frames(10);
    world.destroy(doomed);
    // The dead member keeps its place in the timeline: both halves still add up to 60 frames, of
    // which 10 have been played.
    EXPECT_EQ(framesUntil("done"), 50);
    EXPECT_EQ(tr().localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, CallbacksMayStartKillAndDestroy) {
    eng::GameObject* other = world.createObject("Other");
    Tween victim = tweens().localMove(other->transform(), {9, 9, 9}, 2);
    Tween chained;
    // Everything here happens while the system is in the middle of its own pass. The killTarget
    // call must reach the tween made two lines earlier, while the one made after it survives and
    // plays for another 30 frames: 60 in all.
    tweens().localMove(tr(), {1, 0, 0}, 0.5).onComplete([&] {
        victim.kill();
        chained = tweens().localMove(tr(), {2, 0, 0}, 0.5).onComplete([&] { j.add("chained"); });
        world.destroy(other);
        tweens().killTarget(&tr());  // kills the chained tween
        chained = tweens().localMove(tr(), {3, 0, 0}, 0.5).onComplete([&] { j.add("third"); });
    });
    EXPECT_EQ(framesUntil("third"), 60);
    EXPECT_TRUE(j.with("chained").empty());
    EXPECT_EQ(tr().localPosition(), Vec3(3, 0, 0));

    // A callback that ends every tween, itself included, and its sequence.
    eng::Sequence s = tweens().sequence();
    s.append(tweens().localMove(tr(), {0, 0, 0}, 0.1).onComplete([&] {
        tweens().killAll();
        j.add("cleared");
    }));
    s.append(tweens().localMove(tr(), {7, 0, 0}, 0.1));
    s.onComplete([&] { j.add("never"); });
    // Long enough for both members, 6 frames each, so the second one and the sequence's callback
    // would have shown up if the sequence had lived on.
    frames(30);
    EXPECT_EQ(j.with("cleared").size(), 1u);
    EXPECT_TRUE(j.with("never").empty());
    EXPECT_EQ(tweens().activeCount(), 0u);

    // The same from a kill with completion outside the tween pass: the records
    // of the dying sequence must not be recycled under its own callbacks.
    int firstCalls = 0;
    Tween fresh;
    eng::Sequence t = tweens().sequence();
    // The callback runs inside t.kill(true). It kills the sequence that is being completed and
    // then asks for a new tween, which must not be given a record that the outer kill is still
    // working through.
    t.append(tweens().localMove(tr(), {1, 0, 0}, 1).onComplete([&] {
        ++firstCalls;
        tweens().killAll();
        fresh = tweens().localMove(tr(), {4, 0, 0}, 0.1);
    }));
    t.appendCallback([&] { j.add("never either"); });
    frames(5);
    t.kill(true);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_TRUE(fresh.isActive());
    // The new tween lasts 0.1 s, 6 frames, and is given one to spare.
    frames(7);
    EXPECT_FALSE(fresh.isActive());
    EXPECT_EQ(tr().localPosition(), Vec3(4, 0, 0));
    EXPECT_EQ(firstCalls, 1) << "the new tween did not inherit an old callback";
    EXPECT_TRUE(j.with("never either").empty());
}

TEST_F(TweenTest, StaleHandleDoesNotReachARecycledTween) {
    Tween old = tweens().localMove(tr(), {1, 0, 0}, 1);
    old.kill();
    frames(1);  // the record goes back to the pool
    Tween fresh = tweens().localMove(tr(), {2, 0, 0}, 1);
    EXPECT_FALSE(old.isActive());
    old.kill();
    // Setters on a handle whose tween is gone have to do nothing. If they wrote to the record
    // anyway, the new tween would take the id, and the kill by "x" would find it.
    old.setEase(Ease::InBack).setId("x");
    EXPECT_TRUE(fresh.isActive());
    EXPECT_EQ(tweens().killById("x"), 0);
    EXPECT_NE(old.id(), fresh.id());
}

TEST_F(TweenTest, LocalRotateTurnsTheShortWayPerAxis) {
    struct Case {
        float fromYaw, toYaw, midYaw;
    };
    // The turn is the smaller of the two differences: from 0 to 270 it is -90, so halfway stands
    // at -45, which reads as 315. From 350 to 10 it is +20 and passes through 0. At exactly 180,
    // where both ways are equal, it goes up, through 90.
    const Case cases[] = {{0, 270, 315}, {350, 10, 0}, {10, 350, 0}, {0, 90, 45}, {0, -90, 315}, {0, 180, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromYaw << " -> " << c.toYaw);
        tr().setLocalEulerAngles({0, c.fromYaw, 0});
        tweens().localRotate(tr(), {0, c.toYaw, 0}, 1).setEase(Ease::Linear);
        frames(30);
        // Folds angles just below 360 to just below 0, so that 359.98 counts as near 0: adding 0.5
        // gives 360.48, the remainder is 0.48, and taking 0.5 away leaves -0.02.
        EXPECT_NEAR(std::fmod(tr().localEulerAngles().y + 0.5f, 360.0f) - 0.5f, c.midYaw, 0.05f);
        frames(30);
        // The square of the dot product is 1 for a quaternion and for its negative, which are the
        // same rotation.
        EXPECT_NEAR(glm::dot(tr().localRotation(), eng::eulerToQuat({0, c.toYaw, 0})) *
                        glm::dot(tr().localRotation(), eng::eulerToQuat({0, c.toYaw, 0})),
                    1, 1e-5f);
    }
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    eng::GameObject* b = world.createObject("B");
    world.time().timeScale = 0;
    tweens().localMove(tr(), {1, 0, 0}, 0.5).setUnscaled();
    tweens().localMove(b->transform(), {1, 0, 0}, 0.5);
    frames(31);
    EXPECT_EQ(tr().localPosition().x, 1);
    EXPECT_EQ(b->transform().localPosition().x, 0);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsToStart) {
    const eng::Quat start = eng::eulerToQuat({10, 20, 0});
    tr().setLocalRotation(start);
    tr().setLocalPosition({1, 2, 3});
    eng::GameObject* b = world.createObject("B");
    tweens().shakeRotation(tr(), 1, 20, 10, 90, true).setEase(Ease::InOutSine);
    tweens().shakePosition(b->transform(), 1, 0.5f, 10, 90, false);
    float maxAngle = 0, maxOffset = 0;
    // Stops one frame before the end, so that the last frame alone can be checked for the return
    // to the start.
    for (int i = 0; i < 59; ++i) {
        frames(1);
        // Undoing the start rotation first leaves only what the shake has added.
        maxAngle = std::max(maxAngle, glm::degrees(glm::angle(glm::inverse(start) * tr().localRotation())));
        maxOffset = std::max(maxOffset, glm::length(b->transform().localPosition()));
    }
    // The lower bounds show that something moved at all; without them a shake that did nothing
    // would pass.
    EXPECT_GT(maxAngle, 2.0f);
    EXPECT_LT(maxAngle, 20.0f * 1.8f);  // three axes of up to 20 degrees
    EXPECT_GT(maxOffset, 0.1f);
    // The limit holds for the length of the offset, so the axes together stay within 0.5, not each
    // one by itself.
    EXPECT_LE(maxOffset, 0.5f + 1e-4f);
    frames(1);
    EXPECT_NEAR(std::abs(glm::dot(tr().localRotation(), start)), 1, 1e-6f);
    EXPECT_EQ(tr().localPosition(), Vec3(1, 2, 3));
    expectNear(b->transform().localPosition(), {0, 0, 0}, 1e-6f);
}

TEST_F(TweenTest, JumpArcsAndLands) {
    tr().setPosition({0, 0, 0});
    // Two arcs of height 2 share one second, 30 frames each. The ground is crossed evenly, so the
    // top of the first arc lies at a quarter of the way, x = 1.
    tweens().jump(tr(), {4, 0, 0}, 2, 2, 1).setEase(Ease::Linear);
    frames(15);  // middle of the first jump
    expectNear(tr().position(), {1, 2, 0}, 1e-3f);
    frames(15);  // between the jumps
    expectNear(tr().position(), {2, 0, 0}, 1e-3f);
    frames(30);
    EXPECT_EQ(tr().position(), Vec3(4, 0, 0));
}

TEST_F(TweenTest, PathIsTimedByLength) {
    eng::GameObject* parent = world.createObject("P");
    parent->transform().setPosition({100, 0, 0});
    obj->setParent(parent, false);
    tr().setLocalPosition({0, 0, 0});
    // Legs of 1, 3 (and the start point counts as where the object stands).
    tweens().localPath(tr(), {{1, 0, 0}, {1, 3, 0}}, 2).setEase(Ease::Linear);
    // The path is 4 long and takes 2 s, so 30 frames cover 1 unit, the whole first leg. If each
    // leg took an equal share of the time, the object would be only halfway along it.
    frames(30);  // a quarter of the length
    expectNear(tr().localPosition(), {1, 0, 0}, 1e-3f);
    frames(60);
    // After 90 frames 3 units are covered: 1 along the first leg and 2 up the second.
    expectNear(tr().localPosition(), {1, 2, 0}, 1e-3f);
    frames(30);
    EXPECT_EQ(tr().localPosition(), Vec3(1, 3, 0));

    // This path is in world space. The parent stands at x = 100, so the object has to end at its
    // parent's origin, not 100 units beyond it.
    tweens().path(tr(), {{100, 0, 0}}, 0.5);
    frames(30);
    expectNear(tr().position(), {100, 0, 0});
}

TEST_F(TweenTest, ColourAndValueTweens) {
    eng::Color c = eng::Color::black();
    float v = -1;
    // The colour is read through the first function and written through the second. They refer to
    // local variables, which therefore have to outlive the tweens; both have ended by the last
    // check.
    tweens()
        .color(
            *obj, [&] { return c; }, [&](const eng::Color& x) { c = x; }, eng::Color::white(), 1)
        .setEase(Ease::Linear);
    tweens().value(*obj, 10, 20, 1, [&](float x) { v = x; }).setEase(Ease::Linear);
    frames(30);
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_EQ(c.a, 1);
    EXPECT_NEAR(v, 15, 1e-3f);
    frames(30);
    EXPECT_EQ(c, eng::Color::white());
    EXPECT_EQ(v, 20);
}

TEST_F(TweenTest, RewindPutsTheStartValuesBack) {
    tr().setLocalScale({1, 1, 1});
    tweens().scale(tr(), {3, 3, 3}, 1);
    frames(20);
    // Started while the scaling is a third of its time in, so the shake takes a half-grown scale
    // as its start value.
    tweens().shakeScale(tr(), 1, 0.5f);
    frames(10);
    tweens().localMove(tr(), {5, 0, 0}, 1).setDelay(5);
    // The order of undoing matters: if the scaling were put back first, the shake would then
    // restore the half-grown scale it began with. The move still in its delay counts as the third,
    // though it has not changed the position.
    EXPECT_EQ(tweens().rewindTarget(&tr()), 3);
    EXPECT_EQ(tr().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(tr().localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, PausedTweenKeepsItsPlace) {
    Tween t = tweens().localMove(tr(), {1, 0, 0}, 1).setEase(Ease::Linear);
    frames(30);
    t.pause();
    frames(30);
    EXPECT_NEAR(tr().localPosition().x, 0.5f, 1e-3f);
    t.play();
    frames(30);
    // The 30 paused frames do not count towards the second, so the move ends 30 frames after play,
    // at its exact target.
    EXPECT_EQ(tr().localPosition().x, 1);
}

// ---- awaiting a tween from a routine -------------------------------------------

namespace {

// Notes when the coroutine frame that holds it is destroyed, so a test sees
// that a cancelled routine was freed and not left suspended.
struct FrameGone {
    Journal* j;
    ~FrameGone() { j->add("frame gone"); }
};

eng::Routine awaitOne(Journal* j, Tween t) {
    // Lives in the coroutine frame across the wait. Its line is therefore written both when the
    // routine runs to its end and when the frame is destroyed while suspended.
    FrameGone g{j};
    j->add("waiting");
    co_await t;
    j->add("after");
}

// The second tween is made only when the first has ended and the routine was resumed, so its 0.5 s
// count from that moment.
eng::Routine awaitTwo(Journal* j, eng::Transform* tr) {
    co_await tr->gameObject().world()->tweens().localMove(*tr, {1, 0, 0}, 0.5);
    j->add("first");
    co_await tr->gameObject().world()->tweens().localMove(*tr, {2, 0, 0}, 0.5).setEase(Ease::Linear);
    j->add("second");
}

}  // namespace

TEST_F(TweenTest, AwaitedTweenResumesTheRoutineInTheFrameItCompletesAfterItsCallback) {
    Spy* spy = addSpy(world.createObject("Runner"), j, "r");
    spy->startRoutine(awaitOne(&j, tweens().localMove(tr(), {1, 0, 0}, 0.5).onComplete([&] { j.add("callback"); })));
    EXPECT_EQ(framesUntil("after"), 30);
    EXPECT_EQ(j.with("callback").size(), 1u);
    EXPECT_LT(std::find(j.lines.begin(), j.lines.end(), "callback"), std::find(j.lines.begin(), j.lines.end(), "after"));
    EXPECT_EQ(tr().localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(world.routines().liveCount(), 0u);

    // Two awaited tweens in a row end in the frame a chain of callbacks would.
    eng::GameObject* other = world.createObject("Other");
    // The same two moves on another object, chained by callbacks, as the measure for the awaiting
    // routine below.
    tweens().localMove(other->transform(), {1, 0, 0}, 0.5).onComplete([&] {
        tweens().localMove(other->transform(), {2, 0, 0}, 0.5).onComplete([&] { j.add("chained"); });
    });
    tr().setLocalPosition({0, 0, 0});
    j.clear();
    spy->startRoutine(awaitTwo(&j, &tr()));
    int chained = -1, second = -1;
    // Notes the first frame in which each line is seen. Both are looked at after the same step, so
    // equal numbers mean the same frame: awaiting must not cost a frame more than a callback.
    for (int f = 1; f <= 90 && (chained < 0 || second < 0); ++f) {
        world.step(kFrame);
        if (chained < 0 && !j.with("chained").empty()) chained = f;
        if (second < 0 && !j.with("second").empty()) second = f;
    }
    EXPECT_EQ(second, 60);
    EXPECT_EQ(second, chained);
    EXPECT_EQ(tr().localPosition(), Vec3(2, 0, 0));

    // Nothing to wait for: a handle to no tween, or to one already ended.
    j.clear();
    Tween ended = tweens().localMove(tr(), {3, 0, 0}, 0.1);
    ended.kill();
    spy->startRoutine(awaitOne(&j, ended));
    spy->startRoutine(awaitOne(&j, Tween{}));
    // No frame is stepped in between, so both routines must have run to their end inside
    // startRoutine.
    EXPECT_EQ(j.with("after").size(), 2u);
}

TEST_F(TweenTest, KilledAwaitedTweenOrStoppedRoutineEndsTheRoutineWithoutItsLaterSteps) {
    struct Case {
        const char* what;
        bool tweenCompletes;  // the tween itself plays on to its end
        std::function<void(Tween&, Spy&, eng::GameObject& owner)> act;
    } cases[] = {
        {"tween killed", false, [](Tween& t, Spy&, eng::GameObject&) { t.kill(); }},
        {"killed by target", false, [this](Tween&, Spy&, eng::GameObject&) { tweens().killTarget(&tr()); }},
        {"rewound", false, [this](Tween&, Spy&, eng::GameObject&) { tweens().rewindTarget(&tr()); }},
        {"everything killed", false, [this](Tween&, Spy&, eng::GameObject&) { tweens().killAll(); }},
        {"target destroyed", false, [this](Tween&, Spy&, eng::GameObject&) { world.destroy(obj); }},
        {"owner destroyed", false, [this](Tween&, Spy&, eng::GameObject& o) { world.destroy(&o); }},
        {"routine stopped", true, [](Tween&, Spy& s, eng::GameObject&) { s.stopAllRoutines(); }},
        {"routine's object deactivated", true,
         [](Tween&, Spy& s, eng::GameObject&) { s.gameObject().setActive(false); }},
        {"routine's object destroyed", true, [this](Tween&, Spy& s, eng::GameObject&) { world.destroy(&s.gameObject()); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made new for every case, since some cases destroy them. The tween's target, the tween's
        // owner and the routine's object are kept apart, so that each can be taken away alone.
        obj = world.createObject("O");
        eng::GameObject* owner = world.createObject("Owner");
        Spy* spy = addSpy(world.createObject("Runner"), j, "r");
        j.clear();
        Tween t = tweens().localMove(tr(), {1, 0, 0}, 0.5).setOwner(owner);
        spy->startRoutine(awaitOne(&j, t));
        frames(10);
        c.act(t, *spy, *owner);
        // Destroying takes effect at the end of a frame, so this step is needed before the counts
        // are read.
        frames(1);
        EXPECT_EQ(world.routines().liveCount(), 0u);
        EXPECT_EQ(j.with("frame gone").size(), 1u) << "the routine's frame is freed at once";
        // With the 11 frames before, this goes well past the 30 that the tween lasts, so a late
        // resume would have shown up.
        frames(40);
        EXPECT_TRUE(j.with("after").empty());
        if (c.tweenCompletes) {
            EXPECT_EQ(tr().localPosition(), Vec3(1, 0, 0)) << "the tween is not the routine's";
        }
        EXPECT_EQ(tweens().activeCount(), 0u);
    }
}

TEST_F(TweenTest, AwaitingRoutineIsResumedOnlyByItsOwnTween) {
    // A routine stopped while it waits gives up its place, which the next
    // routine takes; the old tween's end must not wake the new routine.
    Spy* spy = addSpy(world.createObject("Runner"), j, "r");
    Tween early = tweens().localMove(tr(), {1, 0, 0}, 0.25).onComplete([&] { j.add("early done"); });
    eng::RoutineId a = spy->startRoutine(awaitOne(&j, early));
    spy->stopRoutine(a);
    frames(1);
    j.clear();
    eng::GameObject* other = world.createObject("Other");
    spy->startRoutine(awaitOne(&j, tweens().localMove(other->transform(), {1, 0, 0}, 1)));
    // The early tween lasts 15 frames and one has passed already. At this point its end could wake
    // the wrong routine.
    EXPECT_EQ(framesUntil("early done"), 14);
    EXPECT_TRUE(j.with("after").empty());
    // The new tween takes 60 frames, 14 of which went by in the wait above.
    EXPECT_EQ(framesUntil("after"), 46);

    // Completing the tween by a kill resumes at once, inside the kill.
    j.clear();
    Tween t = tweens().localMove(tr(), {5, 0, 0}, 1);
    spy->startRoutine(awaitOne(&j, t));
    t.kill(/*complete=*/true);
    // Read without stepping the world, so the routine was resumed before kill returned.
    EXPECT_EQ(j.with("after").size(), 1u);
    EXPECT_EQ(tr().localPosition(), Vec3(5, 0, 0));
}

TEST_F(TweenTest, AwaitedPartOfASequenceResumesWhenThePartEnds) {
    Spy* spy = addSpy(world.createObject("Runner"), j, "r");
    eng::Sequence s = tweens().sequence();
    Tween first = tweens().localMove(tr(), {1, 0, 0}, 0.5);
    s.append(first).append(tweens().localMove(tr(), {2, 0, 0}, 0.5));
    spy->startRoutine(awaitOne(&j, first));
    EXPECT_EQ(framesUntil("after"), 30);
    EXPECT_TRUE(s.isActive());
    EXPECT_TRUE(first.isActive()) << "the part stays live until its sequence ends";
    j.clear();
    // The handle still counts as active here, so being active is not enough reason to wait. The
    // routine must see that the part has been played and go straight on.
    spy->startRoutine(awaitOne(&j, first));
    EXPECT_EQ(j.with("after").size(), 1u) << "a part that has played out does not wait again";

    // Killing the sequence kills its parts: a routine awaiting one ends.
    j.clear();
    eng::Sequence t = tweens().sequence();
    Tween part = tweens().localMove(tr(), {3, 0, 0}, 0.5);
    t.appendInterval(0.5).append(part);
    spy->startRoutine(awaitOne(&j, part));
    // Still within the interval, so the part is killed before it has begun to play, and the
    // routine awaiting it must end all the same.
    frames(10);
    t.kill();
    frames(60);
    EXPECT_TRUE(j.with("after").empty());
    EXPECT_EQ(j.with("frame gone").size(), 1u);
}
