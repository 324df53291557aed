// The second map played whole by the real keycard binary, headless, from its
// chapter button to the win screen (the script beside this test walks the
// route through the game's own controls). Afterwards the files the run left
// must say the same: the level events in the order they happened, and the
// next map unlocked in the preference file on disk.
// Then the rooms are walked into their corners and back: the floor holds, the
// walls hold, and nothing standing along them wedges the player.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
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

    const std::vector<std::string> events =
        run.events([](const std::string& name) { return name.find("_LEVEL_") != std::string::npos; });
    EXPECT_EQ(events, (std::vector<std::string>{"START_LEVEL_002", "PLAY_LEVEL_002", "WIN_LEVEL_002"}));

    const auto prefs = nlohmann::json::parse(program_run::readAll(run.prefs()), nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << program_run::readAll(run.prefs());
    EXPECT_EQ(prefs.value("Level", -1), 2);
}

struct Point {
    float x, z;
};
struct Walls {
    float x0, x1, z0, z1;
};
struct Room {
    const char* name;
    const char* start;      // an object the walks start from
    Point from;             // where it stands
    Walls walls;            // the room's walls
    std::vector<Point> to;  // points on the walls to walk into
};

// One walk a point: straight at it on the keys for a little longer than it
// takes, then as long straight back. The player must end each leg on the
// floor, inside the room, near where it was going: a wall let through, a
// hole in the floor or a prop that catches the capsule all fail the leg.
// printf-checked, so every line's format is a literal the compiler can see.
__attribute__((format(printf, 2, 3))) void appendLine(std::string& s, const char* fmt, ...) {
    char line[200];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    s += line;
    s += '\n';
}

std::string wallWalks(const std::vector<Room>& rooms) {
    constexpr float kSpeed = 15, kRadius = 0.6f, kSlack = 3;
    // The snail is left asleep: its wake zone by the boiler room's door would
    // turn the view to it in the middle of a walk.
    std::string s =
        "wait 3.3\npointer down 640 300\npointer up\nexpect screen == GamePlay\nkey Z\n"
        "active Map2/SnailWake false\n";
    for (const Room& r : rooms) {
        s += std::string("# ") + r.name + "\n";
        const auto [sx, sz] = r.from;
        const auto [x0, x1, z0, z1] = r.walls;
        for (const auto& [x, z] : r.to) {
            const float tx = std::clamp(x, x0 + kRadius, x1 - kRadius);
            const float tz = std::clamp(z, z0 + kRadius, z1 - kRadius);
            const float dx = tx - sx, dz = tz - sz;
            const float t = std::hypot(dx, dz) / kSpeed;
            appendLine(s, "goto %s\nwait 0.4\nlook 0 %.1f\nhold W %.2f", r.start, std::atan2(dx, dz) * 57.29578f, t + 0.3f);
            appendLine(s, "expect position Player y > -0.1\nexpect position Player y < 0.3");
            appendLine(s, "expect position Player x > %.2f\nexpect position Player x < %.2f", std::fmax(tx - kSlack, x0),
                std::fmin(tx + kSlack, x1));
            appendLine(s, "expect position Player z > %.2f\nexpect position Player z < %.2f", std::fmax(tz - kSlack, z0),
                std::fmin(tz + kSlack, z1));
            appendLine(s, "hold S %.2f", t);
            appendLine(s, "expect position Player x > %.2f\nexpect position Player x < %.2f", std::fmin(sx, tx) - kSlack,
                std::fmax(sx, tx) + kSlack);
            appendLine(s, "expect position Player z > %.2f\nexpect position Player z < %.2f", std::fmin(sz, tz) - kSlack,
                std::fmax(sz, tz) + kSlack);
            appendLine(s, "expect position Player y > -0.1");
        }
    }
    appendLine(s, "expect log count \"The snail caught the player\" == 0");
    return s;
}

TEST(Map2PlayThrough, EveryRoomsWallsAreWalkedIntoAndOutOf) {
    // Corners held by something that stands there (the snail, the nest, a
    // crate stack, a toy) and those that open onto a corridor are walked at
    // beside it instead.
    const std::vector<Room> rooms = {
        {"the tank hall",
         "Map2/TankHallProps/Drain1",
         {28, 12},
         {12.5f, 52.5f, 2.5f, 27.5f},
         {{12.5f, 27.5f}, {52.5f, 27.5f}, {12.5f, 2.5f}, {52.5f, 2.5f}, {40, 2.5f}, {12.5f, 15}}},
        {"the boiler room",
         "Map2/BoilerRoomProps/Drain3",
         {18, 58},
         {2.5f, 37.5f, 52.5f, 77.5f},
         {{37.5f, 77.5f}, {2.5f, 68}, {2.5f, 52.5f}, {37.5f, 52.5f}, {15, 77.5f}}},
        {"the nest room",
         "Map2/NestRoomProps/Puddle10",
         {86, 60},
         {67.5f, 97.5f, 47.5f, 77.5f},
         {{67.5f, 77.5f}, {97.5f, 70}, {97.5f, 56}, {78, 47.5f}, {67.5f, 60}}},
        {"the stairwell",
         "Map2/PumpCorridorProps/Puddle5",
         {88, 5},
         {82.5f, 97.5f, 2.5f, 17.5f},
         {{82.5f, 17.5f}, {97.5f, 2.5f}, {82.5f, 2.5f}}},
        {"the valve room",
         "Map2/ColourTile2",
         {60, 75},
         {52.5f, 62.5f, 72.5f, 82.5f},
         {{52.5f, 82.5f}, {62.5f, 82.5f}, {52.5f, 72.5f}}},
    };
    const program_run::ProgramRun run("map2-walls",
                                      R"({ "First_Game": 1, "Level": 1, "Level_Start": 2, "Tutorial": 1 })");
    const fs::path script = run.dir() / "walls.scenario";
    std::ofstream(script) << wallWalks(rooms);
    const int status = run.run(script);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.output();
}

}  // namespace
