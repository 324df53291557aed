/*
 * Turns a command line into one run of the game and an exit status. parseArgs fills ProgramOptions
 * and refuses flags that do not fit together. run then calls startUp, which sets up the world step
 * by step and loads scene 0, hands over to runHeadless or runWindow, and lets finish write the
 * dump and the preferences last. These steps share one world_, which uses loader_ as its scene
 * provider, so the loader has to outlive it.
 */
#include "app/Program.h"

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/World.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderAssets.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/WindowHost.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Settings.h"
#include "platform/services/SimulatedServices.h"
#include "platform/ui/UiSystem.h"
#include "services/BuildSettings.h"

namespace {

// Written inside a signal handler, where little else is allowed, hence volatile sig_atomic_t.
// runHeadless polls it once a frame and makes the quit request itself.
volatile std::sig_atomic_t g_interrupted = 0;
void onSignal(int) { g_interrupted = 1; }

// Succeeds only if the whole text is a number: "2.5" passes, while "2.5s" leaves r.ptr short of
// the end and is refused. from_chars ignores the locale, so the decimal sign is a point
// everywhere.
bool parseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The unsigned target makes from_chars refuse a minus sign, and a number past 64 bits comes back
// as an error rather than wrapped.
bool parseU64(const std::string& s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::string Program::usage() {
    return "usage: keycard [options]\n"
           "  --help              this text\n"
           "  --headless          no window; fixed 1/60 s frames as fast as the machine runs\n"
           "  --scenario FILE     play a scenario script, then exit with its status\n"
           "  --dump FILE         write the state as JSON at the end\n"
           "  --prefs FILE        preference file (default: " +
           eng::PrefStore::defaultDataDir() +
           "/prefs.json)\n"
           "  --settings FILE     per-build settings (JSON object; default: DIR/settings.json)\n"
           "  --seed N            seed of the random numbers\n"
           "  --data DIR          assets folder (default: $KEYCARD_DATA, else assets)\n"
           "  --screenshot FILE   save the window's picture ...\n"
           "  --at SECONDS        ... at this many seconds into the run\n"
           "  --window WxH        the window's size in pixels (default 1280x720; the\n"
           "                      picture keeps its shape, letterboxed)\n"
           "  --camera PATH       ... seen from this virtual camera (an object path)\n"
           "  --frame-stats       at the end of a window run, print the frame times\n"
           "                      (median, 99th percentile) and the peak memory\n"
           "  --stats-from SECONDS  ... counting only frames after this many seconds\n";
}

// Works in two passes: the loop reads the flags in any order, and the checks after it judge the
// combination, so --at may stand before or after --screenshot. A repeated flag overwrites the
// earlier value.
int Program::parseArgs(const std::vector<std::string>& args, ProgramOptions& o, std::string& message) {
    bool statsFromGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as a
        // flag. The value is taken whatever it looks like, even with leading dashes; a missing or
        // empty one is an error.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                message = "keycard: " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scenario") {
            if (!value(o.scenario)) return 2;
        } else if (a == "--dump") {
            if (!value(o.dump)) return 2;
        } else if (a == "--prefs") {
            if (!value(o.prefs)) return 2;
        } else if (a == "--settings") {
            if (!value(o.settings)) return 2;
        } else if (a == "--data") {
            if (!value(o.data)) return 2;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return 2;
        } else if (a == "--camera") {
            if (!value(o.screenshotCamera)) return 2;
        } else if (a == "--seed") {
            if (!value(v)) return 2;
            if (!parseU64(v, o.seed)) {
                message = "keycard: --seed wants a whole number from 0, not \"" + v + "\"";
                return 2;
            }
            // Kept apart from the number so that --seed 0 still counts as a seed given.
            o.seedGiven = true;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--stats-from") {
            if (!value(v)) return 2;
            if (!parseDouble(v, o.frameStatsFrom) || o.frameStatsFrom < 0) {
                message = "keycard: --stats-from wants a number of seconds from 0, not \"" + v + "\"";
                return 2;
            }
            statsFromGiven = true;
        } else if (a == "--window") {
            if (!value(v)) return 2;
            int w = 0, h = 0;
            char tail = 0;
            // The %c catches anything after the height: "1280x720" converts two items and passes,
            // "1280x720p" converts three and is refused.
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                message = "keycard: --window wants WIDTHxHEIGHT in pixels (64 to 8192), not \"" + v + "\"";
                return 2;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--at") {
            if (!value(v)) return 2;
            // from_chars also reads "inf" and "nan", hence isfinite. A negative time must not get
            // through, because screenshotAt below 0 means that --at was not given.
            if (!parseDouble(v, o.screenshotAt) || !std::isfinite(o.screenshotAt) || o.screenshotAt < 0) {
                message = "keycard: --at wants a number of seconds from 0, not \"" + v + "\"";
                return 2;
            }
        } else {
            message = "keycard: unknown flag \"" + a + "\" (see --help)";
            return 2;
        }
    }
    // Answered after the loop, so a bad flag anywhere on the line still returns 2, but before the
    // checks on combinations, which do not matter for help.
    if (o.help) {
        message = usage();
        return 0;
    }
    // screenshotAt starts at -1, so 0 or more shows that --at was given, and "--at 0" stays a
    // valid request.
    if (o.screenshotAt >= 0 && o.screenshot.empty()) {
        message = "keycard: --at goes with --screenshot";
        return 2;
    }
    if (!o.screenshotCamera.empty() && o.screenshot.empty()) {
        message = "keycard: --camera goes with --screenshot";
        return 2;
    }
    if (!o.screenshot.empty() && o.screenshotAt < 0) {
        message = "keycard: --screenshot needs --at SECONDS";
        return 2;
    }
    // frameStatsFrom defaults to 0, which is also a value the user may give, so a separate flag
    // has to tell the two apart.
    if (statsFromGiven && !o.frameStats) {
        message = "keycard: --stats-from goes with --frame-stats";
        return 2;
    }
    if (o.frameStats && o.headless) {
        message = "keycard: --frame-stats needs the window, not --headless";
        return 2;
    }
    if (!o.screenshot.empty() && o.headless) {
        message = "keycard: --screenshot needs the window, not --headless";
        return 2;
    }
    return -1;
}

Program::Program(ProgramOptions options) : options_(std::move(options)), world_(std::make_unique<eng::World>()) {}

// loader_ is declared after world_, so the members' own destruction would take the loader first;
// the explicit reset turns that order round.
Program::~Program() {
    // Objects go before the loader that may still be asked for templates.
    world_.reset();
}

// Returns 0 once the first scene is loaded, 2 for a data folder or settings that do not work, and
// 1 when the scene loader or the first scene fails. A failure leaves the world partly set up.
int Program::startUp() {
    eng::World& w = *world_;
    std::string data = options_.data;
    if (data.empty()) {
        const char* env = std::getenv("KEYCARD_DATA");
        // A variable that is set but empty counts as unset.
        data = env && *env ? env : "assets";
    }
    std::error_code ec;
    // With the error_code overload a path that cannot be examined gives false here instead of an
    // exception.
    if (!std::filesystem::is_directory(data, ec)) {
        std::fprintf(stderr, "keycard: no data folder \"%s\"\n", data.c_str());
        return 2;
    }
    w.setHeadless(options_.headless);
    w.assets().setDataDir(data);
    if (options_.seedGiven) w.random().seed(options_.seed);

    std::string err;
    loader_ = std::make_unique<eng::SceneLoader>(data);
    if (!loader_->open(err)) {
        std::fprintf(stderr, "keycard: %s\n", err.c_str());
        return 1;
    }
    w.setSceneProvider(loader_.get());
    // Every build ships its settings beside its data; --settings stands in for them.
    auto* settings = w.addSystem<eng::Settings>();
    const std::string settingsPath =
        options_.settings.empty() ? (std::filesystem::path(data) / "settings.json").string() : options_.settings;
    BuildSettings build;
    // A build can pretend to be offline, to play the no-network paths.
    bool reachable = true;
    // The chain stops at the first failure, so the message printed belongs to that step. The load
    // has to come first, as the three later steps read from the loaded settings.
    if (!settings->load(settingsPath, err) || !BuildSettings::read(*settings, build, err) ||
        !settings->readBool("networkReachable", reachable, err) ||
        !eng::SimulatedServices::install(w, *settings, err)) {
        std::fprintf(stderr, "keycard: %s\n", err.c_str());
        return 2;
    }
    w.setNetworkReachable(reachable);
    w.prefs().open(options_.prefs.empty() ? eng::PrefStore::defaultDataDir() + "/prefs.json" : options_.prefs);

    // The engine's services, in place before the first scene's components
    // look for them. Headless runs keep the audio device closed.
    eng::installPhysics(w);
    eng::registerRenderAssets(w.assets());
    eng::installAudio(w);
    eng::installUi(w);
    // The in-game screen logs its events when a button shows it, inside the
    // UI system's hook, where no system may be added any more.
    eng::Analytics::of(w);

    // Like the game on a phone: every run starts at the loading scene.
    if (!w.loadSceneNow(0, err)) {
        std::fprintf(stderr, "keycard: the first scene does not load: %s\n", err.c_str());
        return 1;
    }
    return 0;
}

int Program::run() {
    // Checked before startUp, so a build without a window fails at once instead of after loading
    // the game.
    if (!options_.headless && !eng::WindowHost::factory()) {
        std::fprintf(stderr, "keycard: a window is not available in this build (use --headless)\n");
        return 2;
    }
    // A failed start skips finish, so neither the dump nor the preferences are written from a
    // half-built world.
    if (int st = startUp(); st != 0) return st;
    int status = options_.headless ? runHeadless() : runWindow();
    // Runs after a failed run too. It takes status by reference and can turn 0 into 1, but leaves
    // any other status as it is.
    finish(status);
    return status;
}

int Program::runWindow() {
    eng::World& w = *world_;
    std::unique_ptr<eng::WindowHost> window = eng::WindowHost::factory()();
    eng::WindowHost::Options wo;
    wo.screenshot = options_.screenshot;
    wo.width = options_.windowWidth;
    wo.height = options_.windowHeight;
    wo.screenshotAt = options_.screenshotAt;
    wo.frameStats = options_.frameStats;
    wo.frameStatsFrom = options_.frameStatsFrom;
    wo.screenshotCamera = options_.screenshotCamera;
    std::string err;
    if (!window || !window->open(w, wo, err)) {
        // The window's own status wins if it set one. A missing window or a status of 0 becomes 1,
        // so a failed open cannot be returned as success.
        const int st = window && window->exitStatus() != 0 ? window->exitStatus() : 1;
        if (st == 2) std::fprintf(stderr, "keycard: %s\n", err.c_str());
        else std::fprintf(stderr, "keycard: the window does not open: %s\n", err.c_str());
        return st;
    }
    // A screenshot whose frame never came must not pass as taken.
    auto shotMissed = [&](int status) {
        // An earlier failure keeps its status; only a 0 with the picture still pending becomes 1.
        if (status != 0 || !window->screenshotPending()) return status;
        std::fprintf(stderr, "keycard: no screenshot written: the run ended at %.2f s, before --at %g\n",
                     w.time().time, options_.screenshotAt);
        return 1;
    };
    // Sound is a nicety: without a device the game plays on silently.
    if (auto* audio = eng::AudioSystem::of(w)) audio->openDevice();
    if (!options_.scenario.empty()) {
        bool open = true;
        // The runner gets its frames through this callback. Once frame has returned false the
        // window is not asked again, and each further call only repeats the quit request.
        eng::ScenarioRunner runner(w, [&](eng::World& world) {
            if (open) open = window->frame(world);
            if (!open) world.requestQuit();
        });
        eng::ScenarioStatus st = runner.runFile(options_.scenario);
        // A window that ended the run has said why (a screenshot it could not
        // take); one that ended it by taking the screenshot did what was
        // asked, and the script stopping there is no failure.
        window->report();
        if (window->exitStatus() != 0) return window->exitStatus();
        // All three must hold: the window ended the run, a picture was asked for, and it is no
        // longer pending. A window that ends the run without --screenshot leaves the script's
        // failure standing.
        const bool shotTaken = !open && !options_.screenshot.empty() && !window->screenshotPending();
        if (!st && !shotTaken) {
            std::fprintf(stderr, "%s\n", st.message.c_str());
            return st.code;
        }
        // A script that succeeds at 3 s under --at 5 leaves the picture pending, so the result
        // here is 1.
        return shotMissed(0);
    }
    // The quit request is tested first, so no further frame is drawn after it.
    while (!w.quitRequested() && window->frame(w)) {
    }
    window->report();
    return shotMissed(window->exitStatus());
}

int Program::runHeadless() {
    eng::World& w = *world_;
    if (!options_.scenario.empty()) {
        eng::ScenarioRunner runner(w);
        eng::ScenarioStatus st = runner.runFile(options_.scenario);
        if (!st) std::fprintf(stderr, "%s\n", st.message.c_str());
        return st.code;
    }
    // The flag outlives a Program: with several runs in one process, an old signal would otherwise
    // end the next run at once.
    g_interrupted = 0;
    // Only this open-ended loop installs handlers; a scenario run has returned above with the
    // signals untouched. The previous handlers are kept so that they can be put back.
    auto oldInt = std::signal(SIGINT, onSignal);
    auto oldTerm = std::signal(SIGTERM, onSignal);
    while (!w.quitRequested()) {
        // The signal becomes an ordinary quit request: one last step follows, the loop ends, and
        // finish still writes the dump and preferences.
        if (g_interrupted) w.requestQuit();
        w.step(1.0 / 60.0);
    }
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    return 0;
}

void Program::finish(int& status) {
    eng::World& w = *world_;
    if (!options_.dump.empty()) {
        std::string err;
        if (!eng::ScenarioRunner::writeDump(w, options_.dump, err)) {
            std::fprintf(stderr, "keycard: %s\n", err.c_str());
            if (status == 0) status = 1;
        }
    }
    // save stands left of the && so that it runs even when the status is already a failure.
    if (!w.prefs().save() && status == 0) status = 1;
}
