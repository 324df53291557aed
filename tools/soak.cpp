// The game played headless for a long stretch of game time, to show its
// memory stays flat: the three maps in turn, each played with random walking, turning, looking and jumping (deaths and
// wins happen as they come), through the real program and its scenario
// runner; the first map is reached through the home screen, the others as the
// chapter list starts them. The resident set and the heap in use are sampled after a first
// warm-up lap and after every lap; the run fails when either grows past its
// allowance from the first sample to the last.
//
//   soak [--minutes GAME_MINUTES] [--seed N] [--max-heap-kb K] [--max-rss-kb K]
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/scenario/ScenarioRegistry.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
    double gameSeconds;
    long rssKb;
    long heapKb;
    long objects;  // in the world, every root's tree
};
std::vector<Sample> g_samples;

long residentKb() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long countObjects(const eng::GameObject& o) {
    long n = 1;
    for (auto& c : o.children()) n += countObjects(*c);
    return n;
}

long heapKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }

const bool registered = [] {
    eng::ScenarioRegistry::instance().addCommand(
        "soak.sample", [](eng::ScenarioRunner& r, const std::vector<std::string>&) {
            // The log keeps a bounded tail; emptied so its filling up is not counted.
            eng::Log::clear();
            long objects = 0;
            for (auto& root : r.world().roots()) objects += countObjects(*root);
            g_samples.push_back({r.world().time().realtimeSinceStartup, residentKb(), heapKb(), objects});
            return eng::ScenarioStatus::ok();
        });
    return true;
}();

// One lap: each map in turn, played at random for about a minute.
void lap(std::ostringstream& s, std::mt19937& rng, double& gameSeconds) {
    std::uniform_real_distribution<double> secs(0.3, 2.5), turn(-300, 300), look(-60, 60);
    std::uniform_int_distribution<int> what(0, 9);
    const char* walk[] = {"W", "W", "W", "A", "D", "S"};
    for (int level = 0; level < 3; ++level) {
        // Each map is started as the chapter list starts it, from wherever
        // the last one left the player (playing, caught or at its end).
        s << "call GameController PlayChapter " << level << "\nwait 1\nkey Z\n";
        gameSeconds += 1;
        double played = 0;
        while (played < 60) {
            const double t = secs(rng);
            const int w = what(rng);
            if (w < 5) s << "hold " << walk[w] << " " << t << "\n";
            else if (w < 8) s << "drag " << turn(rng) << " " << look(rng) << " " << t << "\n";
            else if (w < 9) s << "key Space\nwait " << t << "\n";
            else s << "wait " << t << "\n";
            played += t;
        }
        gameSeconds += played;
    }
}

bool number(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return *s && end && !*end;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 60, seed = 1, maxHeapKb = 2048, maxRssKb = 8192;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        double* v = a == "--minutes"       ? &minutes
                    : a == "--seed"        ? &seed
                    : a == "--max-heap-kb" ? &maxHeapKb
                    : a == "--max-rss-kb"  ? &maxRssKb
                                           : nullptr;
        if (!v || i + 1 >= argc || !number(argv[++i], *v) || *v < 0) {
            std::fprintf(stderr, "usage: soak [--minutes GAME_MINUTES] [--seed N] [--max-heap-kb K] [--max-rss-kb K]\n");
            return 2;
        }
    }
    const char* env = std::getenv("KEYCARD_DATA");
    const std::string data = env && *env ? env : std::string(KEYCARD_SOURCE_DIR) + "/assets";
    const fs::path dir = fs::temp_directory_path() / ("keycard_soak_" + std::to_string(::getpid()));
    fs::create_directories(dir);

    // The script: the loading scene, a warm-up lap, then laps until the game
    // time asked for has been played, sampling after each.
    std::mt19937 rng(static_cast<uint32_t>(seed));
    std::ostringstream script;
    double gameSeconds = 5.3;
    // From the loading scene through the home screen's play button and the
    // first map's intro, as a player starts.
    script << "wait 3.3\npress HomeUI.PlayGame\nwait 1\npress IntroUI.SkipIntro\nwait 1\n";
    lap(script, rng, gameSeconds);
    script << "soak.sample\n";
    const double warm = gameSeconds;
    while (gameSeconds - warm < minutes * 60) {
        lap(script, rng, gameSeconds);
        script << "soak.sample\n";
    }
    const std::string scenario = (dir / "soak.scenario").string();
    std::ofstream(scenario) << script.str();

    eng::Log::setEchoLevel(eng::LogLevel::Error);
    ProgramOptions o;
    o.headless = true;
    o.data = data;
    o.prefs = (dir / "prefs.json").string();
    o.scenario = scenario;
    o.seedGiven = true;
    o.seed = static_cast<uint64_t>(seed);
    const auto t0 = std::chrono::steady_clock::now();
    int status = Program(o).run();
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::error_code ec;
    if (status == 0 || !std::getenv("SOAK_KEEP")) fs::remove_all(dir, ec);
    if (status != 0) {
        std::fprintf(stderr, "soak: the run stopped (status %d)\n", status);
        return 1;
    }
    if (g_samples.size() < 2) {
        std::fprintf(stderr, "soak: too few samples\n");
        return 1;
    }
    const Sample& a = g_samples.front();
    const Sample& b = g_samples.back();
    long rssPeak = 0, heapPeak = 0;
    for (const Sample& s : g_samples) {
        rssPeak = std::max(rssPeak, s.rssKb);
        heapPeak = std::max(heapPeak, s.heapKb);
    }
    std::printf("soak: %.0f s of game time (%.1f min measured after a %.0f s warm-up) in %.1f s real time (%.0fx)\n",
                b.gameSeconds, (b.gameSeconds - a.gameSeconds) / 60, a.gameSeconds, real, b.gameSeconds / real);
    std::printf("soak: resident %ld KB at the start, %ld KB at the end (peak %ld KB); "
                "heap in use %ld KB at the start, %ld KB at the end (peak %ld KB); %zu samples\n",
                a.rssKb, b.rssKb, rssPeak, a.heapKb, b.heapKb, heapPeak, g_samples.size());
    std::printf("soak: heap in use after each lap, KB:");
    for (const Sample& s : g_samples) std::printf(" %ld", s.heapKb);
    std::printf("\nsoak: objects in the world after each lap:");
    for (const Sample& s : g_samples) std::printf(" %ld", s.objects);
    std::printf("\n");
#if defined(__SANITIZE_ADDRESS__) || defined(KEYCARD_SANITIZED)
    // AddressSanitizer holds freed memory back and keeps its own heap: the
    // figures say nothing about the game's, so only the run itself is judged.
    std::printf("soak: built with AddressSanitizer: memory not judged\n");
    return 0;
#endif
    bool flat = true;
    if (b.heapKb - a.heapKb > maxHeapKb) {
        std::fprintf(stderr, "soak: the heap grew by %ld KB (allowed %.0f)\n", b.heapKb - a.heapKb, maxHeapKb);
        flat = false;
    }
    if (b.rssKb - a.rssKb > maxRssKb) {
        std::fprintf(stderr, "soak: the resident set grew by %ld KB (allowed %.0f)\n", b.rssKb - a.rssKb, maxRssKb);
        flat = false;
    }
    return flat ? 0 : 1;
}
