// The real keycard binary, headless, playing whole sessions from scenario
// files kept beside this test: a fresh installation, a returning player, and
// a player already past the first map.
// Each run must end with every expectation held; afterwards the analytics file
// it wrote must hold the level events in the order they were logged.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using program_run::kRepo;

struct Session {
    const char* scenario;
    const char* savedPrefs;  // nullptr: a fresh installation
    std::vector<std::string> levelEvents;
};

TEST(PlayThrough, ScenarioSessionsOfTheRealProgram) {
    const Session sessions[] = {
        // Full intro, a replay with the intro skipped, then K and a chapter
        // button: each map's first start once, before its play event.
        {"first_run.scenario", nullptr,
         {"START_LEVEL_001", "PLAY_LEVEL_001", "PLAY_LEVEL_001", "START_LEVEL_002", "PLAY_LEVEL_002"}},
        // The first map was started in an earlier run: its replay is only a
        // play; the next map's first start is reported.
        {"returning.scenario",
         R"({ "First_Game": 1, "Level": 1, "Level_Start": 1, "Save_Sensitivity": 1.0,
              "Save_VolumeMusic": 1.0, "Save_VolumeSound": 0.5 })",
         {"PLAY_LEVEL_001", "START_LEVEL_002", "PLAY_LEVEL_002"}},
        // The play button from the second map on: each later map's intro
        // watched whole and skipped, every one a play of that map.
        {"later_maps.scenario", R"({ "First_Game": 1, "Level": 1, "Level_Start": 1 })",
         {"START_LEVEL_002", "PLAY_LEVEL_002", "PLAY_LEVEL_002", "START_LEVEL_003", "PLAY_LEVEL_003", "PLAY_LEVEL_003"}},
        // The first map's intro watched whole, its glides measured on the camera.
        {"intro_blends.scenario", nullptr, {"START_LEVEL_001", "PLAY_LEVEL_001"}},
    };
    const fs::path exe = program_run::keycardExe();
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.scenario);
        const program_run::ProgramRun run("play", s.savedPrefs);
        const int status = run.run(kRepo + "/tests/app/data/" + s.scenario);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << run.output();

        // The analytics file sits beside the preference file.
        const std::vector<std::string> events =
            run.events([](const std::string& name) { return name.rfind("START_LEVEL_", 0) == 0 || name.rfind("PLAY_LEVEL_", 0) == 0; });
        EXPECT_EQ(events, s.levelEvents);
    }
}

}  // namespace
