/*
 * Runs short scripts through ScenarioRunner against a loaded scene and checks the status and
 * message that come back: Ok, Failed when the scene does not meet what the script asks, Bad when
 * the script itself is wrong. Static initialisation registers the components and some extra
 * commands, subjects, pref keys and a dump section, which the scripts then use by name. The
 * fixture loads scene 0 into a new world for each test and labels inline scripts t.scenario, the
 * name that error messages carry with a line number. The log and the registry are shared by all
 * tests.
 */
#include "platform/scenario/ScenarioRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/TestComponents.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiSystem.h"

namespace {

// Counts what the input showed it, frame by frame, as a game component would.
class TestInputRecorder : public eng::Component {
    ENG_COMPONENT(TestInputRecorder)
public:
    // The key fields count frames, not presses: spaceDown and spaceUp gain one on a frame with
    // that edge, while spaceHeld gains one on each frame the key is held.
    int32_t frames = 0, spaceDown = 0, spaceHeld = 0, spaceUp = 0;
    int32_t pointerDowns = 0, pointerMoves = 0, pointerUps = 0;
    eng::Vec2 lastPointer{0, 0}, dragged{0, 0};

    void fields(eng::FieldVisitor& f) override {
        f("frames", frames);
        f("spaceDown", spaceDown);
        f("spaceHeld", spaceHeld);
        f("spaceUp", spaceUp);
        f("pointerDowns", pointerDowns);
        f("pointerMoves", pointerMoves);
        f("pointerUps", pointerUps);
        f("lastPointer", lastPointer);
        f("dragged", dragged);
    }
    // These names are what a script writes after call, as in call Recorder Shout.
    void methods(eng::MethodVisitor& m) override {
        m("Remember", this, &TestInputRecorder::Remember);
        m("Shout", this, &TestInputRecorder::Shout);
    }
    void Remember(int32_t v) { world().prefs().setInt("REMEMBERED", v); }
    void Shout() { eng::Log::info("recorder says hi"); }

    void onFrame() override {
        const eng::Input& in = world().input();
        ++frames;
        spaceDown += in.getKeyDown(eng::Key::Space);
        spaceHeld += in.getKey(eng::Key::Space);
        spaceUp += in.getKeyUp(eng::Key::Space);
        // One frame can carry several pointer events. Each is counted, and lastPointer ends up at
        // the position of the last in the list.
        for (const eng::PointerEvent& e : in.pointerEvents()) {
            if (e.type == eng::PointerEvent::Type::Down) ++pointerDowns;
            if (e.type == eng::PointerEvent::Type::Move) ++pointerMoves;
            if (e.type == eng::PointerEvent::Type::Up) ++pointerUps;
            lastPointer = e.position;
        }
        // Adds up the per-frame deltas of touch 0, so dragged is the net movement; with no such
        // touch the pointer is null and the sum stays.
        if (const eng::Touch* t = in.findTouch(0)) dragged += t->deltaPosition;
    }
};

}  // namespace

ENG_REGISTER_COMPONENT(TestInputRecorder);
ENG_REGISTER_COMPONENT(TestTarget);
ENG_REGISTER_COMPONENT(TestEveryField);
ENG_REGISTER_COMPONENT(TestProbe);

namespace {

namespace fs = std::filesystem;
using eng::ScenarioStatus;

const std::string kData = std::string(KEYCARD_SOURCE_DIR) + "/tests/platform/scenario/data";

// What a later module registers: a subject, a command and a dump section.
const bool registered = [] {
    // The registry is one shared instance, so this runs once through a static initialiser instead
    // of in SetUp, where each test would add the same names again.
    auto& r = eng::ScenarioRegistry::instance();
    r.addSubject("testFrames", [](eng::ScenarioRunner& run, const std::vector<std::string>&, eng::ScenarioValue& out) {
        out = eng::ScenarioValue::scalar(std::to_string(run.world().frameCount()));
        return ScenarioStatus::ok();
    });
    r.addCommand("testDouble", [](eng::ScenarioRunner& run, const std::vector<std::string>& args) {
        std::string member = args.empty() ? "" : args[0];
        eng::Component* c = nullptr;
        if (ScenarioStatus st = run.findComponent("Holder", member, c); !st) return st;
        static_cast<TestEveryField*>(c)->count *= 2;
        return ScenarioStatus::ok();
    });
    r.addSubject("testEvents", [](eng::ScenarioRunner&, const std::vector<std::string>&, eng::ScenarioValue& out) {
        // Four near misses for the count test: entries one and three hold PLAY_LEVEL_001 as a text
        // of its own, the second runs on with another digit and the fourth has a prefix.
        out = eng::ScenarioValue::list({"PLAY_LEVEL_001 level=1", "PLAY_LEVEL_0010", "after PLAY_LEVEL_001", "X_PLAY_LEVEL_001"});
        return ScenarioStatus::ok();
    });
    r.addCommand(
        "testAim", [](eng::ScenarioRunner&, const std::vector<std::string>&) { return ScenarioStatus::ok(); },
        [](const std::vector<std::string>& args) {
            // This second function is the check made before any frame runs. Only whether the
            // argument parses matters, so d is thrown away.
            double d;
            if (args.size() != 1 || !eng::scenarioNumber(args[0], d)) return ScenarioStatus::bad("testAim takes a number");
            return ScenarioStatus::ok();
        });
    r.addSubject(
        "testSide",
        [](eng::ScenarioRunner&, const std::vector<std::string>&, eng::ScenarioValue& out) {
            // The answer ignores the argument, so expect testSide right == left holds too.
            out = eng::ScenarioValue::scalar("left");
            return ScenarioStatus::ok();
        },
        [](const std::vector<std::string>& args) {
            if (args.size() != 1 || (args[0] != "left" && args[0] != "right"))
                return ScenarioStatus::bad("testSide takes left or right");
            return ScenarioStatus::ok();
        });
    // A declared kind decides how pref KEY VALUE is read: 2.5 is refused for the Int key, and the
    // Float key takes fractions but not 1e39, which exceeds float range.
    r.addPrefKey("TEST_FLOAT_KEY", eng::ScenarioPrefKind::Float);
    r.addPrefKey("TEST_INT_KEY", eng::ScenarioPrefKind::Int);
    r.addDumpSection("testSection", [](eng::World& w) { return nlohmann::json{{"roots", w.roots().size()}}; });
    return true;
}();

class Scenario : public ::testing::Test {
protected:
    // Each step feeds the next: materials and data folder are in place and the loader is open
    // before it becomes the provider, and the provider is set before scene 0 loads. A failed
    // ASSERT here keeps the test body from running. The log is cleared because its entries outlive
    // a single world.
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        eng::Log::clear();
        addTestMaterials(world);
        world.assets().setDataDir(kData);
        std::string err;
        ASSERT_TRUE(loader.open(err)) << err;
        world.setSceneProvider(&loader);
        ASSERT_TRUE(world.loadSceneNow(0, err)) << err;
    }
    ScenarioStatus run(const std::string& text) { return runner.runText(text, "t.scenario"); }

    eng::World world;
    eng::SceneLoader loader{kData};
    eng::ScenarioRunner runner{world};
};

TEST_F(Scenario, EveryCommandRunsThroughTheRealPaths) {
    const fs::path tmp = fs::temp_directory_path() / ("keycard_scenario_" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    const fs::path cwd = fs::current_path();
    // The script's dump command writes to a relative path, so the working directory moves to the
    // temporary folder for the run. It is restored before the first check, so a failed check
    // cannot leave later tests in the wrong directory.
    fs::current_path(tmp);
    ScenarioStatus st = runner.runFile(kData + "/every.scenario");
    fs::current_path(cwd);
    EXPECT_EQ(st.code, ScenarioStatus::Ok) << st.message;

    std::ifstream in(tmp / "every-dump.json");
    ASSERT_TRUE(in) << "dump FILE writes the state";
    // With exceptions off, broken JSON gives a discarded value, which is_object then rejects after
    // the folder has been removed.
    nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
    fs::remove_all(tmp);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["frame"], world.frameCount());
    EXPECT_EQ(d["buildIndex"], 0);
    EXPECT_NEAR(d["time"].get<double>(), world.time().time, 1e-9);
    EXPECT_EQ(d["prefs"]["REMEMBERED"], 7);
    ASSERT_TRUE(d["log"].is_array());
    EXPECT_EQ(d["log"].back(), "recorder says hi");
    EXPECT_EQ(d["testSection"]["roots"], 2);
    // Every subject that reads without arguments is in the dump by its registration.
    EXPECT_EQ(d["testEvents"].size(), 4u);
    EXPECT_EQ(d["testEvents"][0], "PLAY_LEVEL_001 level=1");
    EXPECT_TRUE(d["testFrames"].is_string());
    EXPECT_FALSE(d.contains("testSide")) << "a subject that needs words is left out";

    EXPECT_EQ(d["prefs"]["SCRIPTED"], -4);
    EXPECT_EQ(d["prefs"]["SCRIPTED_F"], 0.25);
    // The JSON number cannot show which type the pref was stored as, so the variant in the world
    // is examined instead.
    auto declared = world.prefs().entries().find("TEST_FLOAT_KEY");
    ASSERT_NE(declared, world.prefs().entries().end());
    EXPECT_TRUE(std::holds_alternative<float>(declared->second)) << "a declared float key stays a float";
}

TEST_F(Scenario, AFailedExpectationStopsTheRunWithStatusOne) {
    struct Case {
        const char* script;
        std::string message;
    };
    const Case cases[] = {
        {"frames 1\nexpect pref LEVEL == 1\nframes 10\n", "t.scenario:2: expected pref LEVEL == 1, got 0"},
        {"expect field Holder count > 1\n", "t.scenario:1: expected field Holder count > 1, got 1"},
        {"expect field Holder title == end", "t.scenario:1: expected field Holder title == end, got start"},
        {"expect field Holder title < 3", "expected field Holder title < 3, got start (not a number)"},
        {"call Recorder Shout\nexpect log count \"says hi\" >= 2",
         "t.scenario:2: expected log count \"says hi\" >= 2, got 1"},
        {"expect log contains \"never said\"", "expected log contains \"never said\", got "},
        {"\n\n# comment\nset Nobody count 1", "t.scenario:4: no object at \"Nobody\""},
        {"expect field TestTarget hits == 0\ncall TestProbe Go", "t.scenario:2: no TestProbe in the scene"},
        {"press GameController.PlayGame", "t.scenario:1: no active button is bound to GameController.PlayGame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A new world per case starts the frame count at 0, which the limit of 1 below relies on:
        // the first script asks for 10 more frames after its failure.
        eng::World w;
        eng::SceneLoader l{kData};
        std::string err;
        ASSERT_TRUE(l.open(err));
        w.setSceneProvider(&l);
        ASSERT_TRUE(w.loadSceneNow(0, err));
        // The log is not part of the world, so without this an earlier case's entries could spoil
        // the count of "says hi".
        eng::Log::clear();
        eng::ScenarioRunner r(w);
        ScenarioStatus st = r.runText(c.script, "t.scenario");
        EXPECT_EQ(st.code, ScenarioStatus::Failed);
        EXPECT_NE(st.message.find(c.message), std::string::npos) << st.message;
        EXPECT_LE(w.frameCount(), 1u) << "the run stops at the failure";
    }
}

TEST_F(Scenario, ABadScriptIsRefusedWithStatusTwoBeforeAnythingRuns) {
    // The ceilings agree: 3600 s at 60 frames a second is 216000 frames. 2147483647 still fits a
    // 32-bit int and so meets that ceiling, while 99999999999 does not fit and is refused as no
    // number of frames at all.
    const std::pair<const char*, std::string> cases[] = {
        {"frames 1\njump 3\n", "t.scenario:2: unknown command \"jump\""},
        {"wait soon", "t.scenario:1: \"soon\" is not a number of seconds"},
        {"wait -1", "is not a number of seconds"},
        {"frames 1.5", "\"1.5\" is not a number of frames"},
        {"key Banana", "unknown key \"Banana\""},
        {"hold Space", "usage: hold NAME SECONDS"},
        {"pointer sideways 1 2", "usage: pointer down X Y"},
        {"pointer down 1", "usage: pointer down|move X Y"},
        {"drag 1 2", "usage: drag DX DY SECONDS"},
        {"press PlayGame", "\"PlayGame\" is not CLASS.METHOD"},
        {"press A.B x", "\"x\" is not a button index"},
        {"set Holder count", "usage: set PATH FIELD VALUE"},
        {"active Holder", "usage: active PATH true|false"},
        {"active Holder off", "\"off\" is not true or false"},
        {"call Holder", "usage: call PATH METHOD"},
        {"expect pref LEVEL", "usage: expect SUBJECT OP VALUE"},
        {"expect pref LEVEL ~ 1", "usage: expect"},
        {"expect weather == sunny", "unknown subject \"weather\""},
        {"expect log count x == many", "\"many\" is not a count"},
        {"expect field Holder == 1", "usage: expect field PATH FIELD"},
        {"frames 1\nset Holder \"unclosed 1", "t.scenario:2: unclosed quote"},
        // Every command ends: durations, counts and distances have a ceiling.
        {"wait 1e30", "1e30 seconds is more than a command may take (3600)"},
        {"wait nan", "\"nan\" is not a number of seconds"},
        {"hold Space 1e30", "more than a command may take"},
        {"frames 2147483647", "2147483647 frames is more than a command may take (216000)"},
        {"frames 99999999999", "is not a number of frames"},
        {"drag 10 10 1e9", "more than a command may take"},
        {"drag 1e30 0 1", "further off the screen than a pointer may go"},
        {"pointer down 1e39 0", "further off the screen"},
        // Registered commands and subjects are checked with the rest.
        {"frames 5\ntestAim nan", "t.scenario:2: testAim takes a number"},
        {"frames 5\nexpect testSide up == left", "t.scenario:2: testSide takes left or right"},
        {"call Holder/Target Aim 1 2 3 4 5", "usage: call PATH METHOD [ARGUMENT ...]"},
        {"pref LEVEL", "usage: pref KEY VALUE"},
        {"pref LEVEL nan", "\"nan\" is not a number"},
        {"pref LEVEL 1000000000000", "is not an int (32 bits) for the int key LEVEL"},
        {"pref TEST_INT_KEY 2.5", "\"2.5\" is not an int (32 bits) for the int key TEST_INT_KEY"},
        {"pref TEST_FLOAT_KEY 1e39", "is past float range"},
    };
    for (auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        // All cases share one world, so the count is taken anew and must not move, even for
        // scripts that begin with frames 5.
        const uint64_t before = world.frameCount();
        ScenarioStatus st = run(script);
        EXPECT_EQ(st.code, ScenarioStatus::Bad);
        EXPECT_NE(st.message.find(message), std::string::npos) << st.message;
        EXPECT_EQ(world.frameCount(), before);
        // The check alone says the same.
        ScenarioStatus checked = runner.checkText(script, "t.scenario");
        EXPECT_EQ(checked.code, st.code);
        EXPECT_EQ(checked.message, st.message);
    }
    // A good script checks out without running a frame.
    const uint64_t before = world.frameCount();
    EXPECT_TRUE(runner.checkText("frames 5\nwait 2\nkey Space\n", "t.scenario"));
    EXPECT_EQ(world.frameCount(), before);
}

TEST_F(Scenario, ActiveSwitchesAnObjectAndFailsOnOneThatIsNotThere) {
    ScenarioStatus st = run("active Holder false\nframes 1\n");
    ASSERT_EQ(st.code, ScenarioStatus::Ok) << st.message;
    EXPECT_FALSE(world.find("Holder")->activeSelf());
    // Switching it back on shows that an inactive object can still be found by path.
    // activeInHierarchy also depends on the parents, unlike activeSelf.
    st = run("active Holder true\n");
    ASSERT_EQ(st.code, ScenarioStatus::Ok) << st.message;
    EXPECT_TRUE(world.find("Holder")->activeInHierarchy());
    st = run("active Nowhere false\n");
    EXPECT_EQ(st.code, ScenarioStatus::Failed);
    EXPECT_NE(st.message.find("no object Nowhere"), std::string::npos) << st.message;
}

TEST_F(Scenario, WrongNamesFoundWhileRunningAreBadScripts) {
    // Judging these takes the loaded scene and its classes, not just the text, yet the status is
    // Bad as for a malformed script. -2147483649 is one below the smallest 32-bit int, and 1e12 is
    // far above the largest.
    const std::pair<const char*, std::string> cases[] = {
        {"set Holder cuont 1", "t.scenario:1: no component of \"Holder\" has a field or operation \"cuont\""},
        {"set Holder count many", "cannot set TestEveryField.count: \"many\" is not an int"},
        {"set Holder mood HAPPY", "TestMood has no value named \"HAPPY\""},
        {"call Holder/Target Hit 3", "TestTarget.Hit takes no argument"},
        {"call Holder/Target HitBy", "TestTarget.HitBy takes an argument"},
        {"call Holder/Target HitBy x", "\"x\" is not an int"},
        {"call Holder/Target HitBy 1e12", "\"1e12\" is not an int (32 bits)"},
        {"call Holder/Target Aim 1", "TestTarget.Aim takes 2 arguments (int, int)"},
        {"call Holder/Target Aim 1 x", "\"x\" is not an int"},
        {"call Holder/Target Weigh 1 yes sack", "\"yes\" is not true or false"},
        {"call Holder/Target HitBy -2147483649", "is not an int"},
        {"call TestTarget Fly", "TestTarget has no operation \"Fly\""},
        {"expect field Holder numbers[7] == 1", "index 7 is past the end of numbers"},
        {"expect log == 3", "log is a list: use contains or count"},
    };
    for (auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        ScenarioStatus st = run(script);
        EXPECT_EQ(st.code, ScenarioStatus::Bad);
        EXPECT_NE(st.message.find(message), std::string::npos) << st.message;
    }
}

TEST_F(Scenario, TokensCommentsAndQuotes) {
    // A # with a space after it opens a comment in these cases, while #ff0000 stays a token and a
    // # inside quotes is plain text. Empty quotes yield an empty token, not nothing.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"set A b c", {"set", "A", "b", "c"}},
        {"  set   A\tb  ", {"set", "A", "b"}},
        {"say \"two words\" x", {"say", "two words", "x"}},
        {"say \"\"", {"say", ""}},
        {"# all comment", {}},
        {"frames 3 # three frames", {"frames", "3"}},
        {"set A tint #ff0000", {"set", "A", "tint", "#ff0000"}},
        {"expect log contains \"a # b\"", {"expect", "log", "contains", "a # b"}},
    };
    for (auto& [line, tokens] : cases) {
        std::vector<std::string> out;
        std::string err;
        EXPECT_TRUE(eng::ScenarioRunner::tokenize(line, out, err)) << line;
        EXPECT_EQ(out, tokens) << line;
    }
}

TEST_F(Scenario, CountTakesTheTextAsAWhole) {
    // count wants the text to stand apart from its neighbours, contains takes any part.
    // PLAY_LEVEL_001 is found twice, in "PLAY_LEVEL_001 level=1" and "after PLAY_LEVEL_001". LEVEL
    // gives 0 since underscores join it to the rest, and PLAY_LEVEL_00 gives 0 for count but
    // satisfies contains.
    const std::pair<const char*, bool> cases[] = {
        {"expect testEvents count PLAY_LEVEL_001 == 2", true},
        {"expect testEvents count PLAY_LEVEL_0010 == 1", true},
        {"expect testEvents count LEVEL == 0", true},
        {"expect testEvents count \"level=1\" == 1", true},
        {"expect testEvents count PLAY_LEVEL_00 == 0", true},
        {"expect testEvents contains PLAY_LEVEL_00", true},
        {"expect testEvents count PLAY_LEVEL_001 > 2", false},
    };
    for (auto& [script, holds] : cases) {
        ScenarioStatus st = run(script);
        EXPECT_EQ(st.code, holds ? ScenarioStatus::Ok : ScenarioStatus::Failed) << script << ": " << st.message;
    }
}

TEST_F(Scenario, WaitCountsUnscaledSeconds) {
    world.time().timeScale = 0;  // a paused game still lets the script wait
    EXPECT_TRUE(run("wait 1"));
    EXPECT_EQ(world.frameCount(), 60u);
    EXPECT_EQ(world.time().time, 0.0);
}

TEST_F(Scenario, ClassPathsMustNameOneComponent) {
    world.createObject("Second")->addComponent<TestTarget>();
    ScenarioStatus st = run("call TestTarget Hit");
    EXPECT_EQ(st.code, ScenarioStatus::Failed);
    EXPECT_NE(st.message.find("2 components of class TestTarget"), std::string::npos) << st.message;
    // An object path still works, and hits of 1 shows the refused call did not reach this one.
    EXPECT_TRUE(run("call Second Hit\nexpect field Second hits == 1"));
}

TEST_F(Scenario, PressClicksButtonsThroughTheUi) {
    eng::installUi(world);
    std::string err;
    ASSERT_TRUE(world.loadSceneNow(2, err)) << err;
    // The number after press TestTarget.HitBy is a button index, not an argument. That click
    // raises hits by 10, so 1 becomes 11.
    ScenarioStatus st = run(
        "press TestTarget.Hit\n"
        "expect field Target hits == 1\n"
        "press TestTarget.HitBy 0\n"
        "expect field Target hits == 11\n");
    EXPECT_TRUE(st) << st.message;

    // Locked is button 1 and is counted among the 2 active ones, so the highest valid index is 1
    // and asking for 2 is out of range.
    const std::pair<const char*, std::string> fails[] = {
        {"press TestTarget.Hit 1", "t.scenario:1: the button \"Canvas/Locked\" for TestTarget.Hit is not interactable"},
        {"press TestTarget.Hit 2", "there is no button 2 bound to TestTarget.Hit (2 active)"},
        {"press TestTarget.Say", "no active button is bound to TestTarget.Say"},
    };
    for (auto& [script, message] : fails) {
        ScenarioStatus f = run(script);
        EXPECT_EQ(f.code, ScenarioStatus::Failed) << script;
        EXPECT_NE(f.message.find(message), std::string::npos) << f.message;
    }

    // The press lands where the button is on screen; a cover there (an
    // advertisement card, a popup) would take it, so the press fails naming
    // the cover and nothing under it is clicked.
    world.find("Canvas/Cover")->setActive(true);
    ScenarioStatus covered = run("press TestTarget.Hit");
    EXPECT_EQ(covered.code, ScenarioStatus::Failed);
    EXPECT_NE(covered.message.find("for TestTarget.Hit is covered by \"Canvas/Cover\""), std::string::npos)
        << covered.message;
    // Still 11, so neither the covered press nor the failed ones above added a hit.
    EXPECT_TRUE(run("expect field Target hits == 11"));
}

}  // namespace

TEST_F(Scenario, AFolderIsNotAScenario) {
    // A path that exists but is no script file gets Bad, the same status as a malformed script.
    ScenarioStatus st = runner.runFile(kData);
    EXPECT_EQ(st.code, ScenarioStatus::Bad);
    EXPECT_NE(st.message.find("is a folder"), std::string::npos) << st.message;
    EXPECT_EQ(run("frames 1\nexpect testSide right == left").code, ScenarioStatus::Ok) << "a good line passes its check";
}
