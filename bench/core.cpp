// Cost of the engine's frame: per-frame handlers, tweens and routines, with
// heap allocations per frame reported next to the times (they should be 0).
#include <benchmark/benchmark.h>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "tests/support/CountingNew.h"


namespace {

// The handler count must divide the object count evenly, because buildScene places handlers by an
// integer stride: 3000 / 300 = 10. With 400 handlers the stride would be 7 and 429 objects would
// get one, which BM_FrameOfHandlers rejects.
constexpr int kObjects = 3000;
constexpr int kHandlers = 300;

// Does one clock read and one multiply-add per frame, so the time measured is mostly the engine's
// cost of reaching the handler.
class Spinner : public eng::Component {
    ENG_COMPONENT(Spinner)
public:
    float angle = 0;
    void onFrame() override { angle += 90.0f * static_cast<float>(world().time().deltaTime); }
};

// Has no onFrame, so it must not add to the frame list; the frameListSize check in
// BM_FrameOfHandlers depends on that.
class Inert : public eng::Component {
    ENG_COMPONENT(Inert)
};

class Looper : public eng::Component {
    ENG_COMPONENT(Looper)
public:
    int laps = 0;
    // Never returns: each resume counts one lap and suspends again in the same coroutine, so a
    // frame costs one resume and no new coroutine.
    eng::Routine run() {
        for (;;) {
            co_await eng::nextFrame();
            ++laps;
        }
    }
};

// Objects made in the order a scene loads them: handlers spread among the rest.
void buildScene(eng::World& w, int objects, int handlers) {
    // Objects 0, 10, 20 up to 2990 get a Spinner. More handlers than objects would make the stride
    // 0 and the remainder below undefined.
    const int every = objects / handlers;
    for (int i = 0; i < objects; ++i) {
        eng::GameObject* o = w.createObject("O" + std::to_string(i));
        if (i % every == 0)
            o->addComponent<Spinner>();
        else
            o->addComponent<Inert>();
    }
}

void reportPerFrame(benchmark::State& state, size_t allocations, double perFrameUnits, const char* unitName) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // The rate divides by elapsed seconds and the inversion turns that into seconds per unit: 1000
    // frames of 300 handlers in 1.5 ms give 5 ns.
    state.counters[unitName] = benchmark::Counter(static_cast<double>(state.iterations()) * perFrameUnits,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Goal: at most 5 ns per per-frame handler, the 2,700 objects without one free.
void BM_FrameOfHandlers(benchmark::State& state) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::World w;
    buildScene(w, kObjects, kHandlers);
    for (int i = 0; i < 10; ++i) w.step(1.0 / 60);
    if (w.frameListSize() != kHandlers) state.SkipWithError("unexpected number of per-frame handlers");
    // Read after the warm-up steps, so set-up allocations stay out. The closing read is an
    // argument, evaluated before reportPerFrame adds counters that may allocate.
    const size_t before = counting_new::news.load();
    for (auto _ : state) w.step(1.0 / 60);
    reportPerFrame(state, counting_new::news.load() - before, kHandlers, "s_per_handler");
}
BENCHMARK(BM_FrameOfHandlers);

// The same world without handlers: what a frame costs by itself.
void BM_FrameWithoutHandlers(benchmark::State& state) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::World w;
    for (int i = 0; i < kObjects; ++i) w.createObject("O" + std::to_string(i))->addComponent<Inert>();
    for (int i = 0; i < 10; ++i) w.step(1.0 / 60);
    const size_t before = counting_new::news.load();
    for (auto _ : state) w.step(1.0 / 60);
    reportPerFrame(state, counting_new::news.load() - before, 1, "s_per_frame");
}
BENCHMARK(BM_FrameWithoutHandlers);

void BM_FrameOfTweens(benchmark::State& state) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::World w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        eng::GameObject* o = w.createObject("T" + std::to_string(i));
        // One second is only 60 steps, so the tweens must loop to stay busy through the warm-up
        // and the timed frames.
        w.tweens().localMove(o->transform(), {1, 2, 3}, 1.0).setLoops(-1, true);
    }
    for (int i = 0; i < 10; ++i) w.step(1.0 / 60);
    const size_t before = counting_new::news.load();
    for (auto _ : state) w.step(1.0 / 60);
    reportPerFrame(state, counting_new::news.load() - before, static_cast<double>(n), "s_per_tween");
}
BENCHMARK(BM_FrameOfTweens)->Arg(300);

void BM_FrameOfRoutines(benchmark::State& state) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::World w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* l = w.createObject("R" + std::to_string(i))->addComponent<Looper>();
        l->startRoutine(l->run());
    }
    for (int i = 0; i < 10; ++i) w.step(1.0 / 60);
    const size_t before = counting_new::news.load();
    for (auto _ : state) w.step(1.0 / 60);
    reportPerFrame(state, counting_new::news.load() - before, static_cast<double>(n), "s_per_resume");
}
BENCHMARK(BM_FrameOfRoutines)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
