// The real keycard binary, headless, playing each map's monsters and zones
// from scenario files kept beside this test: patrols, sightings and catches,
// each creature's kill ending on the lose screen, revives at checkpoints, the
// snail, the Murrow, Captain Quill, cut-scene cameras and the pit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using program_run::kRepo;

TEST(MonstersPlayThrough, EachMapsMonstersAndZonesInTheRealProgram) {
    struct Session {
        const char* scenario;
        const char* savedPrefs;  // a player who has reached the map
    } sessions[] = {
        {"monsters_map1.scenario", nullptr},
        {"birds_chase_map1.scenario", nullptr},
        {"trask_revive_map1.scenario", nullptr},
        {"monsters_map2.scenario", R"({ "First_Game": 1, "Level": 1, "Level_Start": 1 })"},
        {"monsters_map3.scenario", R"({ "First_Game": 1, "Level": 2, "Level_Start": 2 })"},
    };
    const fs::path exe = program_run::keycardExe();
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.scenario);
        const program_run::ProgramRun run(std::string("monsters-") + s.scenario, s.savedPrefs);
        const int status = run.run(kRepo + "/tests/app/data/" + s.scenario);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << run.output();
    }
}

}  // namespace
