// The first map played from its chapter card to the win screen through the
// real program, walked on the keys and used with the use button and key (the
// scenario beside this test holds the route and its checks). Afterwards the
// files the run left must agree: the map's events in play order, never a
// loss, and the next map unlocked in the saved preferences.
// Then every room walked into its corners and back out: the floor holds, the
// walls hold, and nothing placed along them wedges the player.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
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
    const std::vector<std::string> events =
        run.events([](const std::string& name) { return name.find("_LEVEL_") != std::string::npos || name == "CLICK_KEY_TUTORIALS"; });
    EXPECT_EQ(events, (std::vector<std::string>{"PLAY_LEVEL_001", "CLICK_KEY_TUTORIALS", "WIN_LEVEL_001"}));

    std::ifstream prefsFile(run.prefs());
    const auto prefs = nlohmann::json::parse(prefsFile, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << program_run::readAll(run.prefs());
    EXPECT_EQ(prefs.value("Level", -1), 1);
    EXPECT_EQ(prefs.value("CLICK_KEY_TUTORIALS", 0), 1);
}

struct Corner {
    float x, z;
};
struct Room {
    const char* name;
    const char* start;  // an object the walk starts from
    float sx, sz;       // where it stands
    float x0, x1, z0, z1;  // the room's walls
    std::vector<Corner> corners;  // the walls' corners to walk into; empty: all four
};

// One walk: straight at the corner on the keys, a little longer than it takes,
// then as long straight back. Whatever stands in the way may stop the player
// short, but never let it through a wall, off the floor, or keep it there.
std::string cornerWalks(const std::vector<Room>& rooms) {
    constexpr float kSpeed = 15, kRadius = 0.5f, kSlack = 3;
    std::string s =
        "wait 3.3\npointer down 340 300\npointer up\nexpect screen == GamePlay\n"
        "pointer down 800 300\npointer up\nkey Z\n"
        // The Trask's second look hides the stick, and the keys stop with it:
        // these walks are about the walls, so its zone is out of the way.
        "active Map1/TraskWatches false\n";
    auto num = [](float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
        return std::string(b);
    };
    auto within = [&](const char* axis, float lo, float hi) {
        s += std::string("expect position Player ") + axis + " > " + num(lo) + "\n";
        s += std::string("expect position Player ") + axis + " < " + num(hi) + "\n";
    };
    for (const Room& r : rooms) {
        std::vector<Corner> corners = r.corners;
        if (corners.empty()) corners = {{r.x0, r.z1}, {r.x1, r.z1}, {r.x1, r.z0}, {r.x0, r.z0}};
        s += std::string("# ") + r.name + "\n";
        for (const Corner& c : corners) {
            const float tx = c.x == r.x0 ? c.x + kRadius : c.x == r.x1 ? c.x - kRadius : c.x;
            const float tz = c.z == r.z0 ? c.z + kRadius : c.z == r.z1 ? c.z - kRadius : c.z;
            const float dx = tx - r.sx, dz = tz - r.sz;
            const float t = std::hypot(dx, dz) / kSpeed;
            s += std::string("goto ") + r.start + "\nwait 0.4\nlook 0 " + num(std::atan2(dx, dz) * 57.29578f) +
                 "\nhold W " + num(t + 0.3f) + "\n";
            within("y", -0.1f, 0.3f);
            within("x", std::fmax(tx - kSlack, r.x0), std::fmin(tx + kSlack, r.x1));
            within("z", std::fmax(tz - kSlack, r.z0), std::fmin(tz + kSlack, r.z1));
            // Back out: past halfway to the start, and still inside the walls.
            s += "hold S " + num(t) + "\n";
            s += std::string("expect position Player x ") + (tx < r.sx ? ">" : "<") + " " + num((r.sx + tx) / 2) + "\n";
            s += std::string("expect position Player z ") + (tz < r.sz ? ">" : "<") + " " + num((r.sz + tz) / 2) + "\n";
            within("x", r.x0, r.x1);
            within("z", r.z0, r.z1);
        }
    }
    return s;
}

TEST(Map1PlayThrough, EveryRoomsCornersAreWalkedIntoAndOutOf) {
    // The lift hall's north-west corner is the corridor's doorway, and its
    // west wall runs on past the lift: those walks aim at the wall itself.
    const std::vector<Room> rooms = {
        {"the playroom", "Map1/Anchors/SpawnAgain0_1", 25, 70, 7.5f, 42.5f, 57.5f, 82.5f, {}},
        {"the cloakroom", "Map1/ParentBirds", 70, 70, 47.5f, 97.5f, 52.5f, 82.5f, {}},
        {"the store room", "Map1/Anchors/PosDrone", 25, 25, 7.5f, 47.5f, 17.5f, 42.5f, {}},
        {"the lift hall's north", "Map1/Anchors/SpawnAgain2_0", 80, 25, 67.5f, 97.5f, 17.5f, 32.5f,
         {{97.5f, 32.5f}, {67.5f, 20}}},
        {"the lift hall's south", "Map1/Anchors/SpawnAgain2_3", 80, 10, 67.5f, 97.5f, 2.5f, 32.5f,
         {{67.5f, 2.5f}, {97.5f, 2.5f}, {67.5f, 12}}},
    };
    const program_run::ProgramRun run("map1-corners", R"({ "First_Game": 1, "Level": 0, "Level_Start": 1,
                                                            "Save_IntroGame": 1, "Tutorial": 1 })");
    const fs::path script = run.dir() / "corners.scenario";
    std::ofstream(script) << cornerWalks(rooms);
    const int status = run.run(script);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.output();
}

}  // namespace
