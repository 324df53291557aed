/*
 * Drives the program first in-process, through its options parser and run loop, and then as the
 * built binary started from a shell. The in-process tests write a scenario, settings or
 * preferences into a scratch directory, fill in the options, construct the program, run it, and
 * then inspect its exit status, its world and the dump file. The window path is exercised with a
 * fake window put into a global factory, which has to be put back afterwards. Throughout, status 0
 * means the run passed, 1 that it started or should have started but failed, and 2 that it was
 * refused.
 */
#include "app/Program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/scenario/WindowHost.h"
#include "platform/scene/Settings.h"

namespace {

namespace fs = std::filesystem;

// The build must define this macro. The assets and the start scenario are found through it,
// whatever directory the tests are started from.
const std::string kRepo = KEYCARD_SOURCE_DIR;
const std::string kStart = kRepo + "/tests/app/data/start.scenario";

// Gives a test its own scratch directory, so preferences or dumps left by one test can't change
// the result of another.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        // The process id keeps test programs running at the same time apart, and the test's name
        // keeps tests within one process apart.
        dir_ = fs::temp_directory_path() / ("keycard_app_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process that had the same id would bring old preferences
        // with it. Removing a path that doesn't exist is not an error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Writing a name again replaces the old text, which the loops below rely on when they reuse
    // one file name.
    std::string file(const std::string& name, const std::string& text) {
        std::string p = (dir_ / name).string();
        // The stream is a temporary, closed at the end of this statement, so the text has been
        // written out before the path is handed to a program.
        std::ofstream(p) << text;
        return p;
    }
    // The shipped settings with some keys changed, added or (null) taken out.
    std::string settings(const std::string& name, const nlohmann::json& changes) {
        std::ifstream in(kRepo + "/assets/settings.json");
        nlohmann::json j = nlohmann::json::parse(in);
        // Keys are taken literally, dots included: "ads.appKeyIOS" is one flat key, not a path
        // into a nested object. Since null means removal, this helper can't write a key whose
        // value is null.
        for (auto& [k, v] : changes.items()) {
            if (v.is_null())
                j.erase(k);
            else
                j[k] = v;
        }
        return file(name, j.dump());
    }
    // Names a preference file without creating it, so a program starts with no saved preferences
    // unless the test writes prefs.json itself. No seed or settings file is chosen here either.
    ProgramOptions headless(const std::string& scenario) {
        ProgramOptions o;
        o.headless = true;
        o.data = kRepo + "/assets";
        o.prefs = (dir_ / "prefs.json").string();
        o.scenario = scenario;
        return o;
    }
    fs::path dir_;
};

// The parser returns -1 when the program should go on to run; any other value is the status to
// exit with, 0 for help and 2 for a refusal.
TEST(ProgramArgs, ParsesEveryFlag) {
    ProgramOptions o;
    std::string msg;
    ASSERT_EQ(Program::parseArgs({"--headless", "--scenario", "s.txt", "--dump", "d.json", "--prefs", "p.json",
                                  "--settings", "b.json", "--seed", "42", "--data", "dir"},
                                 o, msg),
              -1)
        << msg;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scenario, "s.txt");
    EXPECT_EQ(o.dump, "d.json");
    EXPECT_EQ(o.prefs, "p.json");
    EXPECT_EQ(o.settings, "b.json");
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.data, "dir");

    ProgramOptions w;
    ASSERT_EQ(Program::parseArgs({"--screenshot", "shot.png", "--at", "2.5", "--camera", "Map1/Cam"}, w, msg), -1) << msg;
    EXPECT_EQ(w.screenshot, "shot.png");
    EXPECT_DOUBLE_EQ(w.screenshotAt, 2.5);
    EXPECT_FALSE(w.frameStats);

    ProgramOptions f;
    ASSERT_EQ(Program::parseArgs({"--frame-stats", "--stats-from", "6.5"}, f, msg), -1) << msg;
    EXPECT_TRUE(f.frameStats);
    EXPECT_DOUBLE_EQ(f.frameStatsFrom, 6.5);
    EXPECT_EQ(w.screenshotCamera, "Map1/Cam");

    ProgramOptions h;
    EXPECT_EQ(Program::parseArgs({"--help"}, h, msg), 0);
    // Help comes back through the same message string that carries a refusal.
    EXPECT_NE(msg.find("--scenario FILE"), std::string::npos);
}

// Covers unknown flags, missing values, values of the wrong form, and flags that make sense only
// together or only with a window. Words such as "nan" and "inf" are listed because common number
// parsers accept them, though they are no usable time; "12abc" checks that a number followed by
// other text is refused as a whole.
TEST(ProgramArgs, RefusesBadFlagsWithOneLine) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--fast"}, "unknown flag \"--fast\""},
        {{"--scenario"}, "--scenario needs a value"},
        {{"--seed", "-1"}, "--seed wants a whole number"},
        {{"--seed", "12abc"}, "--seed wants a whole number"},
        {{"--at", "soon", "--screenshot", "a.png"}, "--at wants a number of seconds"},
        {{"--at", "1"}, "--at goes with --screenshot"},
        {{"--at", "nan", "--screenshot", "a.png"}, "--at wants a number of seconds"},
        {{"--at", "inf", "--screenshot", "a.png"}, "--at wants a number of seconds"},
        {{"--at", "-infinity", "--screenshot", "a.png"}, "--at wants a number of seconds"},
        {{"--screenshot", "a.png"}, "--screenshot needs --at SECONDS"},
        {{"--headless", "--screenshot", "a.png", "--at", "1"}, "--screenshot needs the window"},
        {{"--headless", "--frame-stats"}, "--frame-stats needs the window"},
        {{"--stats-from", "2"}, "--stats-from goes with --frame-stats"},
        {{"--frame-stats", "--stats-from", "-2"}, "--stats-from wants a number of seconds"},
        {{"--frame-stats", "--stats-from"}, "--stats-from needs a value"},
        {{"--camera", "Map1/Cam"}, "--camera goes with --screenshot"},
    };
    for (auto& [args, message] : cases) {
        ProgramOptions o;
        std::string msg;
        EXPECT_EQ(Program::parseArgs(args, o, msg), 2) << message;
        // The expected text may be just a part of the message, so wording around it can change
        // without breaking the case.
        EXPECT_NE(msg.find(message), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
    }
}

TEST_F(ProgramRun, StartsAtTheLoadingSceneAndPlaysTheScenario) {
    ProgramOptions o = headless(kStart);
    o.dump = (dir_ / "dump.json").string();
    Program p(o);
    EXPECT_EQ(p.run(), 0);
    EXPECT_EQ(p.world().frameCount(), 2u);
    EXPECT_TRUE(p.world().headless());
    std::ifstream in(o.dump);
    // With exceptions turned off, malformed JSON yields a discarded value instead of throwing, and
    // the object check below then reports it as an ordinary test failure.
    auto d = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(d.is_object()) << "--dump writes the state at the end";
    EXPECT_EQ(d["frame"], 2);
    EXPECT_EQ(d["buildIndex"], 0);
}

TEST_F(ProgramRun, ExitStatusFollowsTheScenario) {
    // The three outcomes in turn: a script that holds, one with an expectation that fails, and one
    // with a command nobody knows.
    const std::pair<std::string, int> cases[] = {
        {"frames 1\n", 0},
        {"frames 1\nexpect pref LEVEL == 9\n", 1},
        {"fly away\n", 2},
    };
    for (auto& [script, status] : cases) {
        Program p(headless(file("s.scenario", script)));
        EXPECT_EQ(p.run(), status) << script;
    }
    Program missing(headless((dir_ / "missing.scenario").string()));
    EXPECT_EQ(missing.run(), 2);
    Program folder(headless(dir_.string()));
    EXPECT_EQ(folder.run(), 2) << "a folder runs nothing: not a pass";
    // Registered commands are checked before the first frame too.
    Program look(headless(file("s.scenario", "frames 3\nlook nan nan\n")));
    EXPECT_EQ(look.run(), 2);
    // The bad command stands after "frames 3", so a count of 0 proves that the whole script was
    // checked before anything ran.
    EXPECT_EQ(look.world().frameCount(), 0u);
}

TEST_F(ProgramRun, SettingsSeedAndPreferences) {
    ProgramOptions o = headless(file("s.scenario", "frames 1\n"));
    o.settings = settings("settings.json", {{"mediationKey", "3b7e0f92"}, {"interval", 30}, {"ads", false},
                                            {"networkReachable", false}});
    o.seedGiven = true;
    o.seed = 7;
    // This has to be the file name that headless() puts in the options, and it has to exist before
    // the run, or LEVEL would not be 2.
    file("prefs.json", R"({ "LEVEL": 2 })");
    Program p(o);
    ASSERT_EQ(p.run(), 0);
    auto* s = p.world().system<eng::Settings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getString("mediationKey"), "3b7e0f92");
    EXPECT_EQ(s->getNumber("interval"), 30);
    // The fallback is true, so false can come only from the settings file and not from a missing
    // key.
    EXPECT_FALSE(s->getBool("ads", true));
    EXPECT_FALSE(p.world().networkReachable());
    EXPECT_EQ(p.world().prefs().getInt("LEVEL"), 2);
    // A second generator with the same seed must give the same draw. This compares first draws, so
    // it also relies on the one-frame run leaving the world's generator where the seed put it.
    eng::Random r;
    r.seed(7);
    EXPECT_EQ(p.world().random().range(0, 1000000), r.range(0, 1000000));

    const std::pair<std::string, std::string> bad[] = {
        {"[1, 2]", "expected an object of settings"},
        {"{ \"a\": [1] }", "setting \"a\" is not a string, number or boolean"},
        {"{ nope", "malformed JSON"},
    };
    for (auto& [text, why] : bad) {
        ProgramOptions b = headless(file("s.scenario", "frames 1\n"));
        b.settings = file("bad-settings.json", text);
        Program q(b);
        EXPECT_EQ(q.run(), 2) << text;
        EXPECT_EQ(q.world().frameCount(), 0u);
    }
}

// The per-build values are all required and checked for their form; the
// simulated services' behaviour is optional but checked when given. Each
// refusal names the file and the key, and no frame runs.
TEST_F(ProgramRun, BuildSettingsAreRequiredAndNamedWhenWrong) {
    // A case changes one key of the shipped settings, so the refusal can be traced to that key.
    // The values sit close to the accepted form: "3b7e0f9" is one digit short of 8, "A91C27EB" has
    // the right length but capitals, and an empty ad unit id counts as missing. Zero is refused
    // for the rewarded seconds, while the fill seconds are refused only below zero.
    const std::pair<nlohmann::json, std::string> cases[] = {
        {{{"ads.appKeyAndroid", nullptr}}, "setting \"ads.appKeyAndroid\" is missing"},
        {{{"ads.appKeyIOS", "A91C27EB"}}, "setting \"ads.appKeyIOS\" wants 8 lowercase hexadecimal digits"},
        {{{"ads.testAppKey", "3b7e0f9"}}, "setting \"ads.testAppKey\" wants 8 lowercase hexadecimal digits"},
        {{{"attribution.appToken", nullptr}}, "setting \"attribution.appToken\" is missing"},
        {{{"attribution.appToken", "m3tq8vhr5xw!"}}, "setting \"attribution.appToken\" wants 12 lowercase"},
        {{{"appOpen.adUnitId", ""}}, "setting \"appOpen.adUnitId\" is missing"},
        {{{"ads.checkNotShowAds", nullptr}}, "setting \"ads.checkNotShowAds\" is missing"},
        {{{"ads.enableTestMode", "yes"}}, "setting \"ads.enableTestMode\" wants true or false"},
        {{{"networkReachable", 3}}, "setting \"networkReachable\" wants true or false"},
        {{{"sim.ads.fill", "sometimes"}}, "setting \"sim.ads.fill\" wants after, never or fails"},
        {{{"sim.ads.lateFrames", 2.5}}, "setting \"sim.ads.lateFrames\" wants a whole number"},
        {{{"sim.remote.mode", "maybe"}}, "setting \"sim.remote.mode\" wants ok, fail, never or throttled"},
        {{{"sim.appOpen.presentFails", 1}}, "setting \"sim.appOpen.presentFails\" wants true or false"},
        {{{"sim.ads.rewardedSeconds", 0}}, "setting \"sim.ads.rewardedSeconds\" wants seconds above 0"},
        {{{"sim.ads.fillSeconds", -1}}, "setting \"sim.ads.fillSeconds\" wants seconds from 0"},
        {{{"sim.appOpen.showSeconds", "long"}}, "setting \"sim.appOpen.showSeconds\" wants a number"},
        {{{"sim.remote.latencySeconds", -2}}, "setting \"sim.remote.latencySeconds\" must not be negative"},
        {{{"sim.social.initFails", "no"}}, "setting \"sim.social.initFails\" wants true or false"},
    };
    for (auto& [changes, why] : cases) {
        ProgramOptions o = headless(file("s.scenario", "frames 1\n"));
        o.settings = settings("build.json", changes);
        ::testing::internal::CaptureStderr();
        // Constructed after the capture has begun, so anything it prints while being built is
        // caught as well.
        Program p(o);
        EXPECT_EQ(p.run(), 2) << changes.dump();
        // Ends the capture, which must happen before the next case starts another one.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(o.settings + ": " + why), std::string::npos) << err;
        EXPECT_EQ(p.world().frameCount(), 0u);
    }
    // Without --settings the file shipped in the data folder is the one read.
    ProgramOptions shipped = headless(file("s.scenario", "frames 1\n"));
    Program p(shipped);
    ASSERT_EQ(p.run(), 0);
    EXPECT_EQ(p.world().system<eng::Settings>()->path(), kRepo + "/assets/settings.json");
}

// A returning player set up by the script itself, an operation of two
// arguments reached through the program, and the dump of what the game registers.
TEST_F(ProgramRun, AScriptSetsPreferencesCallsWithSeveralArgumentsAndDumpsTheGame) {
    // The level is counted from 0 and the event names from 1: the preference Level 1 gives
    // numLevel 1 and the event PLAY_LEVEL_002. The call passes 2 and 3, two different values, so
    // swapped arguments would show in the two fields.
    ProgramOptions o = headless(file("s.scenario", R"(
pref Save_VolumeMusic 1
pref Save_IntroGame 1
pref Level 1
wait 3.3
expect screen == HomeUI
expect field Managers/AudioManager/Music mute == true
press HomeUI.PlayGame
expect screen == GamePlay
expect field GameController numLevel == 1
call GameController TimeShowPoupRewards 2 3
expect field GameController numberMissions == 2
expect field GameController numberConditions == 3
)"));
    o.dump = (dir_ / "dump.json").string();
    Program p(o);
    ASSERT_EQ(p.run(), 0);
    std::ifstream in(o.dump);
    auto d = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["screen"], "GamePlay");
    EXPECT_EQ(d["popup"], "None");
    ASSERT_TRUE(d["analytics"].is_array());
    bool played = false;
    // Matches the start of an entry, so whatever follows the event's name in the dump doesn't
    // matter.
    for (auto& e : d["analytics"]) played = played || e.get<std::string>().rfind("PLAY_LEVEL_002", 0) == 0;
    EXPECT_TRUE(played) << d["analytics"].dump();
    ASSERT_TRUE(d["sound"].is_array());
    EXPECT_FALSE(d["sound"].empty()) << "the sounds played, in order";
    EXPECT_EQ(d["GameController"]["numLevel"], 1);
    EXPECT_EQ(d["GameController"]["numberMissions"], 2);
    EXPECT_EQ(d["prefs"]["Save_VolumeMusic"], 1.0);
    // The comparison above would hold for an integer 1 too, because the JSON library compares
    // numbers across types. The type therefore needs its own check.
    EXPECT_TRUE(d["prefs"]["Save_VolumeMusic"].is_number_float()) << "a float key is written as a float";
    EXPECT_EQ(d["prefs"]["Level"], 1);
}

// The two failures have different statuses: a data folder that doesn't exist gives 2, one that
// exists but is empty gives 1.
TEST_F(ProgramRun, BadDataStopsTheStartUp) {
    ProgramOptions o = headless(kStart);
    o.data = (dir_ / "nowhere").string();
    EXPECT_EQ(Program(o).run(), 2);
    fs::create_directories(dir_ / "data");
    o.data = (dir_ / "data").string();
    EXPECT_EQ(Program(o).run(), 1) << "no build list";
}

// Stands in for the rendering module's window: counts frames, closes after
// a set number.
struct FakeWindow : eng::WindowHost {
    // Static because the program makes the window through the factory and the test never holds the
    // object. The values outlast a run, so a test must reset them before the next one.
    static inline int frames = 0;
    static inline int closeAfter = 1000;
    static inline Options seen;
    bool open(eng::World&, const Options& o, std::string&) override {
        seen = o;
        return true;
    }
    bool frame(eng::World& w) override {
        w.step(1.0 / 30);
        // The small tolerance absorbs rounding in the summed steps. With a picture due at 0.1 the
        // times are 1/30, 2/30 and 3/30, so it is taken on the third step; returning here skips
        // the counter, which stays at 2.
        if (!seen.screenshot.empty() && w.time().time + 1e-9 >= seen.screenshotAt) {
            shotTaken = true;
            return false;
        }
        // With closeAfter 5, four calls return true and the fifth returns false.
        return ++frames < closeAfter;
    }
    int exitStatus() const override { return 0; }
    // Lets the program tell a run that ended too early from one that took its picture.
    bool screenshotPending() const override { return !seen.screenshot.empty() && !shotTaken; }
    bool shotTaken = false;
};

TEST_F(ProgramRun, UsesTheWindowWhenOneIsBuiltIn) {
    ProgramOptions o = headless(file("s.scenario", "wait 1\nexpect pref LEVEL == 0\n"));
    o.headless = false;
    // The factory is shared by the whole process, so the one found here is kept and put back at
    // the end for later tests.
    const eng::WindowHost::Factory builtIn = eng::WindowHost::factory();
    eng::WindowHost::setFactory(nullptr);
    EXPECT_EQ(Program(o).run(), 2) << "no window: exit 2";

    eng::WindowHost::setFactory([]() -> std::unique_ptr<eng::WindowHost> { return std::make_unique<FakeWindow>(); });
    FakeWindow::frames = 0;
    {
        Program p(o);
        EXPECT_EQ(p.run(), 0);
        EXPECT_FALSE(p.world().headless());
        // One second at 1/30 a step makes 30 frames.
        EXPECT_EQ(FakeWindow::frames, 30) << "wait counts the window's real seconds";
    }
    // Closing the window ends a scenario early, with status 1.
    FakeWindow::frames = 0;
    // The scenario still waits for 30 frames, so the window closes well before its expectation is
    // reached.
    FakeWindow::closeAfter = 5;
    EXPECT_EQ(Program(o).run(), 1);

    ProgramOptions shot = headless("");
    shot.headless = false;
    shot.screenshot = "a.png";
    shot.screenshotAt = 0.1;
    FakeWindow::frames = 0;
    EXPECT_EQ(Program(shot).run(), 0);
    EXPECT_EQ(FakeWindow::seen.screenshot, "a.png");
    EXPECT_DOUBLE_EQ(FakeWindow::seen.screenshotAt, 0.1);
    EXPECT_EQ(FakeWindow::frames, 2);

    // A scenario that ends before the screenshot's time is not a pass.
    shot.scenario = file("short.scenario", "frames 2\n");
    shot.screenshotAt = 5;
    FakeWindow::frames = 0;
    // Raised again from 5, so that the end of the two-frame scenario, not the window closing, is
    // what stops this run.
    FakeWindow::closeAfter = 1000;
    EXPECT_EQ(Program(shot).run(), 1);
    eng::WindowHost::setFactory(builtIn);
}

// The real binary, built beside this test program.
TEST_F(ProgramRun, RealBinaryRunsATwoLineScenarioHeadless) {
    // Resolves the running test program through Linux's /proc, so the binary is found whatever the
    // working directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "keycard";
    ASSERT_TRUE(fs::exists(exe)) << exe << " is built with the tests";
    auto run = [&](const std::string& args) {
        std::string cmd = exe.string() + " " + args + " 2>" + (dir_ / "stderr.txt").string();
        int st = std::system(cmd.c_str());
        // A run ended by a signal has no exit status and becomes -1, which matches none of the
        // expected values.
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    const std::string common = "--headless --data " + kRepo + "/assets --prefs " + (dir_ / "p.json").string();
    EXPECT_EQ(run(common + " --scenario " + kStart), 0);
    EXPECT_EQ(run(common + " --scenario " + file("f.scenario", "frames 1\nexpect pref LEVEL == 5\n")), 1);
    std::ifstream err(dir_ / "stderr.txt");
    std::string line;
    std::getline(err, line);
    EXPECT_NE(line.find("f.scenario:2: expected pref LEVEL == 5, got 0"), std::string::npos) << line;
    EXPECT_EQ(run("--no-such-flag"), 2);
}

// Without a display the window cannot be shown: the program says so and
// stops, instead of running unseen (SDL would fall back to offscreen).
TEST_F(ProgramRun, WithoutADisplayTheWindowedProgramSaysSoAndExitsTwo) {
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "keycard";
    ASSERT_TRUE(fs::exists(exe));
    // Begins with a space because it is appended to an "env ..." prefix, which also takes the
    // audio driver setting. If the window did open, the program could run on without end; timeout
    // stops it after 60 seconds and exits with 124, which can't be mistaken for the expected 2.
    const std::string args = " SDL_AUDIODRIVER=dummy timeout 60 " + exe.string() + " --data " + kRepo +
                             "/assets --prefs " + (dir_ / "p.json").string() + " 2>" + (dir_ / "stderr.txt").string();
    // Once with the video driver left for SDL to choose, and once with x11 demanded though no
    // display is named.
    for (const std::string env : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                                  "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"}) {
        SCOPED_TRACE(env);
        const int st = std::system((env + args).c_str());
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), 2);
        std::ifstream err(dir_ / "stderr.txt");
        const std::string text{std::istreambuf_iterator<char>(err), {}};
        EXPECT_NE(text.find("no window can be opened: no display"), std::string::npos) << text;
        EXPECT_EQ(text.find("XDG_RUNTIME_DIR"), std::string::npos) << text;
    }
    // Headless runs need no display.
    const int st = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + exe.string() +
                                " --headless --data " + kRepo + "/assets --prefs " + (dir_ / "p.json").string() +
                                " --scenario " + kStart + " 2>/dev/null")
                                   .c_str());
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

}  // namespace
