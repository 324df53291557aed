// The whole chapter played headless from a fresh installation, by the same
// script the tests play (tests/app/data/chapter.scenario): loading, home,
// intro, three maps won, a death and a revive, the full-chapter screen and
// home. Each run is the real program from its start, with a preference file
// of its own that does not exist yet. Prints how many times faster than real
// time the chapter plays (goal: 500 or more) and the peak resident memory of
// the process (goal for a headless chapter run: 64 MB or less). For scale,
// the same start-up to the home screen alone: what every run pays before
// play (scenes, sounds, pictures), whatever the script.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Program.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

namespace fs = std::filesystem;

double peakResidentMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Runs `scenario` as the program does, headless from a fresh installation,
// once per iteration; the game and real seconds summed over the runs.
void playScript(benchmark::State& state, const std::string& scenario, const char* what) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    const fs::path dir = fs::temp_directory_path() / ("keycard-bench-chapter-" + std::to_string(::getpid()));
    double gameSeconds = 0, realSeconds = 0;
    int runs = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        ProgramOptions o;
        o.headless = true;
        o.data = std::string(KEYCARD_SOURCE_DIR) + "/assets";
        o.prefs = (dir / "prefs.json").string();
        o.scenario = scenario;
        o.seedGiven = true;
        o.seed = 1;
        const auto t0 = std::chrono::steady_clock::now();
        Program program(o);
        const int status = program.run();
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += program.world().time().realtimeSinceStartup;
        ++runs;
        if (status != 0) {
            state.SkipWithError(("the script did not play to its end: " + scenario).c_str());
            break;
        }
    }
    fs::remove_all(dir);
    if (runs == 0 || realSeconds <= 0) return;
    const double ratio = gameSeconds / realSeconds;
    state.counters["game_seconds"] = gameSeconds / runs;
    state.counters["times_real_time"] = ratio;
    state.counters["peak_rss_mb"] = peakResidentMb();
    std::printf("bench_chapter: %s: %.1f s of game time in %.3f s: %.0f times real time; peak resident %.1f MB\n",
                what, gameSeconds / runs, realSeconds / runs, ratio, peakResidentMb());
}

void BM_ChapterHeadless(benchmark::State& state) {
    playScript(state, std::string(KEYCARD_SOURCE_DIR) + "/tests/app/data/chapter.scenario", "the chapter");
}
BENCHMARK(BM_ChapterHeadless)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StartUpToHome(benchmark::State& state) {
    const fs::path script = fs::temp_directory_path() / ("keycard-bench-home-" + std::to_string(::getpid()) + ".scenario");
    std::ofstream(script) << "wait 3.3\nexpect screen == HomeUI\n";
    playScript(state, script.string(), "start-up to the home screen");
    fs::remove(script);
}
BENCHMARK(BM_StartUpToHome)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
