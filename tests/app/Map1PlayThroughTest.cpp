// The first map played from its chapter card to the win screen through the
// real program, walked on the keys and used with the use button and key (the
// scenario beside this test holds the route and its checks). Afterwards the
// files the run left must agree: the map's events in play order, never a
// loss, and the next map unlocked in the saved preferences.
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

TEST(Map1PlayThrough, FromTheChapterCardToTheWinScreen) {
    ASSERT_TRUE(fs::exists(program_run::keycardExe())) << "keycard is built with the tests";
    // The intro was seen on an earlier day; the key tutorial was not.
    const program_run::ProgramRun run("map1-play", R"({ "First_Game": 1, "Level": 0, "Level_Start": 1,
                                                         "Save_IntroGame": 1 })");
    const int status = run.run(kRepo + "/tests/app/data/map1_playthrough.scenario");
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << run.output();

    // Level events and the key tutorial's, in the order they were logged;
    // ads and the rest come and go with the timers.
    std::vector<std::string> events;
    std::ifstream lines(run.dir() / "analytics.jsonl");
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object() && j.contains("event")) << line;
        const std::string name = j["event"].get<std::string>();
        if (name.find("_LEVEL_") != std::string::npos || name == "CLICK_KEY_TUTORIALS") events.push_back(name);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"PLAY_LEVEL_001", "CLICK_KEY_TUTORIALS", "WIN_LEVEL_001"}));

    std::ifstream prefsFile(run.prefs());
    const auto prefs = nlohmann::json::parse(prefsFile, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << program_run::readAll(run.prefs());
    EXPECT_EQ(prefs.value("Level", -1), 1);
    EXPECT_EQ(prefs.value("CLICK_KEY_TUTORIALS", 0), 1);
}

}  // namespace
