// The real keycard binary, headless, playing the maps for their items from
// the scenario files beside this test; each run must end with every
// expectation held.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

TEST(ItemScenarios, TheMapsItemsThroughTheRealProgram) {
    struct Run {
        const char* scenario;
        const char* savedPrefs;  // nullptr: a fresh installation
    } runs[] = {
        {"map1_items.scenario", nullptr},
        {"map2_items.scenario", R"({ "First_Game": 1, "Level": 1, "Level_Start": 2, "Tutorial": 1, "Save_Toys": 8 })"},
        {"map3_items.scenario", R"({ "First_Game": 1, "Level": 2, "Level_Start": 3, "Tutorial": 1 })"},
    };
    const fs::path exe = program_run::keycardExe();
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    for (const Run& r : runs) {
        SCOPED_TRACE(r.scenario);
        const program_run::ProgramRun run("items", r.savedPrefs);
        const int status = run.run(program_run::kRepo + "/tests/interaction/data/" + r.scenario);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << run.output();
    }
}

}  // namespace
