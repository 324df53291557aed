// The last map through the real keycard binary, headless: finished both ways
// out (the loading bay's lamps on the keys, the hidden bay on the stick), and
// its floors walked wall to wall.
// Each run must end with every expectation held; afterwards the analytics file
// must hold the map's level events in order, and the preference file must
// keep what the finish wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using program_run::kRepo;

struct Finish {
    const char* scenario;
    const char* savedPrefs;
    std::vector<std::string> levelEvents;
    int levelEnd;  // what the ending writes to Level_End
};

bool isLevelEvent(const std::string& name) {
    for (const char* prefix : {"START_LEVEL_", "PLAY_LEVEL_", "WIN_LEVEL_"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(Map3PlayThrough, BothWaysOutFinishTheChapter) {
    const Finish finishes[] = {
        // Never started before: the chapter button reports the first start.
        {"map3_playthrough.scenario", R"({ "First_Game": 1, "Level": 2, "Level_Start": 2, "Tutorial": 1 })",
         {"START_LEVEL_003", "PLAY_LEVEL_003", "WIN_LEVEL_003"}, 2},
        {"map3_hidden_bay.scenario",
         R"({ "First_Game": 1, "Level": 2, "Level_Start": 3, "Tutorial": 1, "CheckCam_Map3": 1, "Save_Toys": 10 })",
         {"PLAY_LEVEL_003", "WIN_LEVEL_003"}, 1},
    };
    const fs::path exe = program_run::keycardExe();
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    for (const Finish& f : finishes) {
        SCOPED_TRACE(f.scenario);
        const program_run::ProgramRun run("map3", f.savedPrefs);
        const int status = run.run(kRepo + "/tests/app/data/" + f.scenario);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << run.output();

        const std::vector<std::string> events =
            run.events([](const std::string& name) { return isLevelEvent(name); });
        EXPECT_EQ(events, f.levelEvents);

        // The finish is on disk, not only in the running program.
        const auto prefs = nlohmann::json::parse(program_run::readAll(run.prefs()), nullptr, false);
        ASSERT_TRUE(prefs.is_object()) << program_run::readAll(run.prefs());
        EXPECT_EQ(prefs.value("Level", -1), 2);
        EXPECT_EQ(prefs.value("Level_End", -1), f.levelEnd);
    }
}

// Every big floor walked end to end against its walls and props: the player
// is never held on an edge nor drops below the floor.
TEST(Map3PlayThrough, FloorsWalkedWallToWall) {
    const program_run::ProgramRun run("map3-walls",
                                      R"({ "First_Game": 1, "Level": 2, "Level_Start": 3, "Tutorial": 1, "CheckCam_Map3": 1 })");
    const int status = run.run(kRepo + "/tests/app/data/map3_walls.scenario");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.output();
}

}  // namespace
