// The second map played whole by the real keycard binary, headless, from its
// chapter button to the win screen (the script beside this test walks the
// route through the game's own controls). Afterwards the files the run left
// must say the same: the level events in the order they happened, and the
// next map unlocked in the preference file on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using program_run::kRepo;

TEST(Map2PlayThrough, FromTheChapterButtonToTheWinScreen) {
    const fs::path exe = program_run::keycardExe();
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    const program_run::ProgramRun run("map2", R"({ "First_Game": 1, "Level": 1, "Level_Start": 1, "Tutorial": 1 })");
    const int status = run.run(kRepo + "/tests/app/data/map2_playthrough.scenario");
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << run.output();

    std::vector<std::string> events;
    std::ifstream lines(run.dir() / "analytics.jsonl");
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object() && j.contains("event")) << line;
        const std::string name = j["event"].get<std::string>();
        if (name.find("_LEVEL_") != std::string::npos) events.push_back(name);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"START_LEVEL_002", "PLAY_LEVEL_002", "WIN_LEVEL_002"}));

    const auto prefs = nlohmann::json::parse(program_run::readAll(run.prefs()), nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << program_run::readAll(run.prefs());
    EXPECT_EQ(prefs.value("Level", -1), 2);
}

}  // namespace
