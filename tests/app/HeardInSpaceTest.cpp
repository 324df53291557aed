// The real keycard binary, headless: a creature's voice is heard from where
// the creature is, fading with distance and leaning to the ear on its side;
// so are its footfalls, which go quiet when it stands.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using program_run::kRepo;

TEST(HeardInSpace, TheSlidingMurrowIsHeardFromItsSide) {
    const program_run::ProgramRun run("heard-murrow", R"({ "First_Game": 1, "Level": 1, "Level_Start": 1 })");
    const int status = run.run(kRepo + "/tests/app/data/heard_murrow_map2.scenario");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.output();
}

TEST(HeardInSpace, TheBirdsFootfallsComeFromTheirSideGrowAsTheyNearAndStopWithThem) {
    const program_run::ProgramRun run("heard-birds", R"({ "First_Game": 1, "Level": 0, "Level_Start": 0 })");
    const int status = run.run(kRepo + "/tests/app/data/heard_birds_map1.scenario");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.output();
}

TEST(HeardInSpace, TheTraskIsHeardOnItsFeetOnlyWhileItRuns) {
    const program_run::ProgramRun run("heard-trask", R"({ "First_Game": 1, "Level": 0, "Level_Start": 0 })");
    const int status = run.run(kRepo + "/tests/app/data/heard_trask_map1.scenario");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.output();
}

}  // namespace
