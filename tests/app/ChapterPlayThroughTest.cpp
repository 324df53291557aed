// The real keycard binary, headless, playing the whole chapter from a fresh
// installation (chapter.scenario beside this test): three maps won, one fall
// bought back with a rewarded video, one doubled reward taken and the offers
// after it declined, and home again. The script holds its own expectations
// on the way; afterwards the files the run left behind must tell the same
// story: the analytics events in the order they happened and the progress
// kept for the next start.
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

TEST(ChapterPlayThrough, FreshInstallationPlaysTheWholeChapterAndComesHome) {
    const fs::path exe = program_run::keycardExe();
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    const program_run::ProgramRun run("chapter");
    ASSERT_FALSE(fs::exists(run.prefs())) << "a fresh installation has no preference file";
    const int status = run.run(kRepo + "/tests/app/data/chapter.scenario");
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << run.output();

    // Level, win, lose and advertisement events, in order: each map started
    // once; the decline's interstitial before the third map; the revive a
    // second play of the third map after its video.
    const std::vector<std::string> events = run.events([](const std::string& name) {
        for (const char* kept : {"START_LEVEL_", "PLAY_LEVEL_", "WIN_LEVEL_", "LOSE_LEVEL_", "VIDEO_REWARD_AD_SHOW", "INTER_AD_SHOW"})
            if (name.rfind(kept, 0) == 0) return true;
        return false;
    });
    const std::vector<std::string> expected = {
        "START_LEVEL_001", "PLAY_LEVEL_001", "WIN_LEVEL_001",        "VIDEO_REWARD_AD_SHOW",
        "START_LEVEL_002", "PLAY_LEVEL_002", "WIN_LEVEL_002",        "INTER_AD_SHOW",
        "START_LEVEL_003", "PLAY_LEVEL_003", "LOSE_LEVEL_003",       "VIDEO_REWARD_AD_SHOW",
        "PLAY_LEVEL_003",  "WIN_LEVEL_003",
    };
    EXPECT_EQ(events, expected);

    // What the next start finds: the last map reached and finished, every
    // map started, the doubled toy, and no drone batteries carried over.
    std::ifstream in(run.prefs());
    const auto prefs = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << program_run::readAll(run.prefs());
    EXPECT_EQ(prefs.value("Level", -1), 2);
    EXPECT_EQ(prefs.value("Level_End", -1), 2);
    EXPECT_EQ(prefs.value("Level_Start", -1), 3);
    EXPECT_EQ(prefs.value("Save_Toys", -1), 2);
    EXPECT_EQ(prefs.value("Save_DroneControl", -1), 0);
    EXPECT_EQ(prefs.value("First_Game", -1), 1);
}

}  // namespace
