// The result screens, popups and tutorial through the real keycard binary,
// headless, with the simulated advertisements: revive and decline on the lose
// screen, doubled toys and the next map from the win screen, the full-chapter
// screen, pause and settings, the tutorial's scenes, and a build with
// advertisements off. Each run must end with every expectation held, except
// the one that must stop on a press made under an advertisement.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kRepo = KEYCARD_SOURCE_DIR;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ScreensRun {
    const char* scenario;
    nlohmann::json settingsChanges;  // applied to the shipped settings
    const char* stopsWith = nullptr;  // the failure the run must end on; none: it must pass
};

TEST(ScreensPlay, ScenariosOfTheRealProgram) {
    const ScreensRun runs[] = {
        {"lose_revive.scenario", nlohmann::json::object()},    {"win_double.scenario", nlohmann::json::object()},
        {"pause_settings.scenario", nlohmann::json::object()}, {"tutorial.scenario", nlohmann::json::object()},
        {"ads_off.scenario", {{"ads.checkNotShowAds", true}}},
        {"press_under_ad.scenario", nlohmann::json::object(),
         "press_under_ad.scenario:14: the button \"GamePlayCanvas/PanelMain/BtnPause\" for GamePlayUI.PauseGame is "
         "covered by \"Services/AdCanvas/Card\""},
    };
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "keycard";
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    nlohmann::json shipped = nlohmann::json::parse(readAll(kRepo + "/assets/settings.json"));
    for (const ScreensRun& r : runs) {
        SCOPED_TRACE(r.scenario);
        const fs::path dir = fs::temp_directory_path() / ("keycard-screens-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json") << R"({ "First_Game": 1 })";
        nlohmann::json settings = shipped;
        for (auto& [k, v] : r.settingsChanges.items()) settings[k] = v;
        std::ofstream(dir / "settings.json") << settings.dump(2);
        const std::string cmd = "SDL_AUDIODRIVER=dummy " + exe.string() + " --headless --data " + kRepo +
                                "/assets --prefs " + (dir / "prefs.json").string() + " --settings " +
                                (dir / "settings.json").string() + " --scenario " + kRepo + "/tests/app/data/screens/" +
                                r.scenario + " > " + (dir / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        const std::string out = readAll(dir / "out.txt");
        const std::string tail = out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
        if (r.stopsWith) {
            EXPECT_EQ(WEXITSTATUS(status), 1) << tail;
            EXPECT_NE(out.find(r.stopsWith), std::string::npos) << tail;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
        }
        fs::remove_all(dir);
    }
}

}  // namespace
