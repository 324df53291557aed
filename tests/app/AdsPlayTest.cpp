// Advertising and the outside services through the real keycard binary,
// headless, with the simulated backends: start-up, the remote interval in
// each of its outcomes, the paced interstitial with its warning and
// cool-down, rewarded flows under every fault the service can show, and a
// build with advertisements off. Each run must end with every expectation
// of its scenario held.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Program.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using program_run::kRepo;
using program_run::readAll;

struct AdsRun {
    const char* scenario;
    nlohmann::json settingsChanges;  // applied to the shipped settings
    const char* window = nullptr;    // non-null: run in the (offscreen) window instead
};

TEST(AdsPlay, ScenariosOfTheRealProgram) {
    const AdsRun runs[] = {
        {"startup.scenario", nlohmann::json::object()},
        {"ads_off.scenario", {{"ads.checkNotShowAds", true}}},
        {"remote_ok.scenario", nlohmann::json::object()},
        {"remote_fail.scenario", nlohmann::json::object()},
        {"remote_never.scenario", nlohmann::json::object()},
        {"remote_empty.scenario", nlohmann::json::object()},
        {"offline.scenario", {{"networkReachable", false}}},
        {"pacing.scenario", nlohmann::json::object()},
        {"rewarded.scenario", nlohmann::json::object()},
        // The card's close button and the banner, clicked with the pointer in the window.
        {"window_close.scenario", nlohmann::json::object(), "window"},
    };
    const fs::path exe = program_run::keycardExe();
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    nlohmann::json shipped = nlohmann::json::parse(readAll(kRepo + "/assets/settings.json"));
    for (const AdsRun& r : runs) {
        SCOPED_TRACE(r.scenario);
        const program_run::ProgramRun run("ads", R"({ "First_Game": 1, "Level": 1, "Level_Start": 1 })");
        nlohmann::json settings = shipped;
        for (auto& [k, v] : r.settingsChanges.items()) settings[k] = v;
        const fs::path settingsFile = run.dir() / "settings.json";
        std::ofstream(settingsFile) << settings.dump(2);
        const int status = run.run(kRepo + "/tests/app/data/ads/" + r.scenario, "--settings " + settingsFile.string(),
                                   r.window == nullptr);
        ASSERT_TRUE(WIFEXITED(status));
        const std::string out = run.output();
        EXPECT_EQ(WEXITSTATUS(status), 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    }
}

// A mistyped line for the simulated services is refused before the first
// frame, with its place named.
TEST(AdsPlay, BadServiceLinesAreRefusedBeforePlay) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    const char* lines[] = {
        "ads fill sometimes",     "ads late 2.5",         "ads late -1",   "ads revenue lots",
        "ads early-close yes",    "ads shout on",         "ads close now", "remote",
        "remote latency x",       "appopen fill soon",    "offer door",    "expect ads seconds left == 1",
        "expect banner top == 1", "expect offers x == 1",
    };
    const fs::path dir = fs::temp_directory_path() / ("keycard-ads-bad-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const fs::path script = dir / "bad.scenario";
        std::ofstream(script) << "wait 1\n" << line << "\n";
        ProgramOptions o;
        o.headless = true;
        o.data = kRepo + "/assets";
        o.prefs = (dir / "prefs.json").string();
        o.scenario = script.string();
        ::testing::internal::CaptureStderr();
        Program p(o);
        EXPECT_EQ(p.run(), 2);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("bad.scenario:2:"), std::string::npos) << err;
        EXPECT_EQ(p.world().frameCount(), 0u);
    }
    fs::remove_all(dir);
}

}  // namespace
