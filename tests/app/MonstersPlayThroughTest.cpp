// The real keycard binary, headless, playing each map's monsters and zones
// from scenario files kept beside this test: patrols, sightings and catches,
// each creature's kill ending on the lose screen, revives at checkpoints, the
// snail, the Murrow, Captain Quill, cut-scene cameras and the pit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kRepo = KEYCARD_SOURCE_DIR;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MonstersPlayThrough, EachMapsMonstersAndZonesInTheRealProgram) {
    struct Session {
        const char* scenario;
        const char* savedPrefs;  // a player who has reached the map
    } sessions[] = {
        {"monsters_map1.scenario", nullptr},
        {"birds_chase_map1.scenario", nullptr},
        {"monsters_map2.scenario", R"({ "First_Game": 1, "Level": 1, "Level_Start": 1 })"},
        {"monsters_map3.scenario", R"({ "First_Game": 1, "Level": 2, "Level_Start": 2 })"},
    };
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "keycard";
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.scenario);
        const fs::path dir =
            fs::temp_directory_path() / ("keycard-monsters-" + std::to_string(::getpid()) + "-" + s.scenario);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (s.savedPrefs) std::ofstream(dir / "prefs.json") << s.savedPrefs;
        const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " + exe.string() +
                                " --headless --data " + kRepo + "/assets --prefs " + (dir / "prefs.json").string() +
                                " --scenario " + kRepo + "/tests/app/data/" + s.scenario + " > " +
                                (dir / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << readAll(dir / "out.txt");
        fs::remove_all(dir);
    }
}

}  // namespace
