// The real keycard binary, headless, playing the first map through a loss and a revive from
// the scenario files beside this test; each run must end with every
// expectation held.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RestorerScenarios, ARevivePutsTheFirstMapsPiecesBack) {
    struct Run {
        const char* scenario;
        const char* savedPrefs;  // nullptr: a fresh installation
    } runs[] = {
        {"map1_revive.scenario", nullptr},
    };
    const std::string repo = KEYCARD_SOURCE_DIR;
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "keycard";
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    for (const Run& r : runs) {
        SCOPED_TRACE(r.scenario);
        const fs::path dir = fs::temp_directory_path() / ("keycard-restorers-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (r.savedPrefs) std::ofstream(dir / "prefs.json") << r.savedPrefs;
        const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " + exe.string() + " --headless --data " + repo +
                                "/assets --prefs " + (dir / "prefs.json").string() + " --scenario " + repo +
                                "/tests/core/data/" + r.scenario + " > " + (dir / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << readAll(dir / "out.txt");
        fs::remove_all(dir);
    }
}

}  // namespace
