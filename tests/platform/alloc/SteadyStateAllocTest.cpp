// Counts heap allocations while a busy world runs frame after frame. The
// global allocation functions are replaced in this test program only.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/CountingNew.h"


namespace {

class Ticker : public eng::Component {
    ENG_COMPONENT(Ticker)
public:
    float phase = 0;
    int late = 0, physics = 0;
    void onFrame() override {
        phase += static_cast<float>(world().time().deltaTime);
        transform().setLocalPosition({phase, 0, 0});
    }
    void onLateFrame() override { ++late; }
    void onPhysicsStep() override { ++physics; }
};

// Waits in every way a routine can, for ever.
class Waiter : public eng::Component {
    ENG_COMPONENT(Waiter)
public:
    int laps = 0;
    void onCreate() override { startRoutine(loop()); }
    eng::Routine loop() {
        for (;;) {
            co_await eng::waitSeconds(0.05);
            co_await eng::nextFrame();
            co_await eng::waitRealSeconds(0.03);
            ++laps;
        }
    }
};

// Starts and ends a short delayed call every frame, as game timers do. Real
// seconds keep the number in flight the same whatever the time scale.
class Caller : public eng::Component {
    ENG_COMPONENT(Caller)
public:
    int calls = 0;
    void onFrame() override {
        callLater(
            0.05, [this] { ++calls; }, /*real=*/true);
    }
};

size_t allocationsOver(eng::World& w, int frames) {
    counting_new::news = 0;
    counting_new::enabled = true;
    for (int i = 0; i < frames; ++i) {
        w.input().pointerMove(0, {static_cast<float>(i % 100), 10});
        if (i % 7 == 0) w.input().pressKey(eng::Key::Space);
        if (i % 7 == 3) w.input().releaseKey(eng::Key::Space);
        w.step(1.0 / 60);
    }
    counting_new::enabled = false;
    return counting_new::news;
}

}  // namespace

TEST(SteadyState, AFrameAllocatesNothing) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::World w;
    w.input().pointerDown(0, {0, 0});
    eng::Color colour;
    float value = 0;
    for (int i = 0; i < 300; ++i) {
        eng::GameObject* o = w.createObject("O" + std::to_string(i));
        if (i % 3 == 0) o->addComponent<Ticker>();
        if (i % 6 == 1) o->addComponent<Waiter>();
        if (i % 50 == 2) o->addComponent<Caller>();
        eng::TweenSystem& tw = w.tweens();
        if (i % 5 == 0) tw.localMove(o->transform(), {1, 2, 3}, 1.5).setLoops(-1, true).setEase(eng::Ease::InOutSine);
        if (i % 25 == 1) tw.shakeRotation(o->transform(), 1000, 20);
        if (i % 25 == 2) tw.localPath(o->transform(), {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 2).setLoops(-1);
        if (i % 25 == 3) tw.jump(o->transform(), {3, 0, 0}, 1, 3, 2).setLoops(-1, true);
        if (i % 25 == 4) {
            eng::Sequence s = tw.sequence(o);
            s.append(tw.localRotate(o->transform(), {0, 270, 0}, 0.5));
            s.appendInterval(0.25);
            s.appendCallback([&value] { value += 1; });
            s.join(tw.scale(o->transform(), {2, 2, 2}, 0.5));
            s.setLoops(-1, true);
        }
        if (i % 25 == 5) {
            tw.color(
                  *o, [&colour] { return colour; }, [&colour](const eng::Color& c) { colour = c; }, eng::Color::red(),
                  0.7)
                .setLoops(-1, true);
            tw.value(*o, 0, 1, 0.3, [&value](float v) { value = v; }).setLoops(-1).setUnscaled();
        }
    }
    ASSERT_GT(w.tweens().activeCount(), 90u);
    ASSERT_GT(w.routines().liveCount(), 40u);

    allocationsOver(w, 120);  // lists, pools and queues reach their working size
    const size_t tweens = w.tweens().activeCount();
    EXPECT_EQ(allocationsOver(w, 600), 0u);
    EXPECT_EQ(w.tweens().activeCount(), tweens) << "the same tweens are still running";

    // A slowed and a stopped clock take other paths through the same code.
    w.time().timeScale = 0.25;
    EXPECT_EQ(allocationsOver(w, 120), 0u);
    w.time().timeScale = 0;
    EXPECT_EQ(allocationsOver(w, 120), 0u);

    int laps = 0;
    std::vector<Waiter*> waiters;
    w.findComponents(waiters);
    for (Waiter* x : waiters) laps += x->laps;
    EXPECT_GT(laps, 0) << "the routines did run";
}

// Sounds placed in space are heard afresh every frame as they and the
// listener move, on the device's channels too when one opens.
TEST(SteadyState, SoundsHeardInSpaceAllocateNothing) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::World w;
    eng::AudioSystem* audio = eng::installAudio(w);
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // ctest passes on only its first variable
    audio->openDevice();                    // without one the same sounds are heard headless
    auto c = std::make_unique<eng::AudioClip>();
    c->sampleRate = 22050;
    c->samples.assign(11025, 500);
    auto* hum = static_cast<eng::AudioClip*>(w.assets().add("clip", "Hum", std::move(c)));
    eng::GameObject* ears = w.createObject("Ears");
    ears->addComponent<eng::AudioListener>();
    ears->addComponent<Ticker>();
    for (int i = 0; i < 8; ++i) {
        eng::GameObject* o = w.createObject("Speaker");
        o->transform().setPosition({float(i * 4 - 16), 0, float(i)});
        auto* s = o->addComponent<eng::AudioSource>();
        s->spatialBlend = i % 4 == 0 ? 0.0f : 1.0f;
        s->rolloff = i % 2 ? eng::AudioRolloff::Linear : eng::AudioRolloff::Logarithmic;
        s->loop = true;
        s->setClip(hum);
        s->play();
    }
    allocationsOver(w, 30);
    EXPECT_EQ(allocationsOver(w, 240), 0u);
    audio->closeDevice();
}

// Guards the check above against passing because nothing is counted.
// A store that cannot be written waits a second between tries; a frame in
// between costs nothing.
TEST(SteadyState, AStoreThatCannotBeWrittenCostsNothingBetweenRetries) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    const std::string blocker = ::testing::TempDir() + "keycard-alloc-blocker-" + std::to_string(::getpid());
    std::ofstream(blocker) << "a plain file";
    {
        eng::World w;
        w.prefs().open(blocker + "/prefs.json");  // under a plain file no folder can be made
        w.prefs().setInt("Level", 1);
        w.step(1.0 / 60);
        ASSERT_TRUE(w.prefs().failing());
        allocationsOver(w, 10);  // the input's first events
        EXPECT_EQ(allocationsOver(w, 30), 0u);
        EXPECT_TRUE(w.prefs().dirty()) << "still waiting to be written";
    }
    // Only once the world (and its last try at writing) is gone: removed any
    // earlier, the blocker lets that try make a folder in its place.
    std::filesystem::remove_all(blocker);
}

// A line logged regularly in play (an advertisement interval's debug line)
// is kept without allocating, also once the oldest lines are being pushed out.
TEST(SteadyState, KeepingALogLineAllocatesNothing) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::Log::debug("warm");
    const uint64_t before = counting_new::news;
    for (size_t i = 0; i < 3 * eng::Log::kMaxKept; ++i)
        eng::Log::debug("ManagerAds: a line as long as the ones logged every interval in play");
    EXPECT_EQ(counting_new::news - before, 0u);
    EXPECT_EQ(eng::Log::lines().size(), eng::Log::kMaxKept);
    eng::Log::clear();
}

TEST(CountingNew, CountsEveryAllocationWhileEnabled) {
    counting_new::news = 0;
    counting_new::enabled = true;
    auto* one = new int(1);
    auto* many = new std::vector<double>(64);
    counting_new::enabled = false;
    delete many;
    delete one;
    EXPECT_EQ(counting_new::news, 3u);
}
