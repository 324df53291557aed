/*
 * Checks how animation clips are read from JSON, refused when malformed, found as assets by name,
 * and played by an animator. Parsing turns the tracks into one list of keys, each carrying its
 * child path, and the events into named calls. The playback fixture puts a parsed clip into one
 * state of a two-state animator, and the tests then drive update() by hand with exact times, so
 * each expected pose can be worked out from the keys. The last test takes the same clip text
 * through files on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"

namespace {

// The leg swings from 40 to -40 degrees and back in one second. The "." track moves the animator's
// own object, and its positions are offsets from the rest pose: 0.2 on a body resting at height 1
// puts it at 1.2.
const char* kWalk = R"({
  "length": 1, "loop": true,
  "tracks": {
    "Leg": [ { "time": 0, "rotation": [40, 0, 0] }, { "time": 0.5, "rotation": [-40, 0, 0] },
             { "time": 1, "rotation": [40, 0, 0] } ],
    ".":   [ { "time": 0, "scale": [1, 1, 1] }, { "time": 0.5, "position": [0, 0.2, 0], "scale": [1, 0.5, 1] } ]
  },
  "events": [ { "time": 0.25, "function": "Step" } ]
})";

TEST(AnimationClip, ReadsTracksInTimeOrderAndEvents) {
    std::string error;
    // The later key comes first in the text, so the checks below show that parsing sorts a track
    // by time.
    auto clip = eng::AnimationClip::parse(R"({"length": 2, "loop": false,
        "tracks": {"A/B": [ {"time": 1.5, "position": [1, 2, 3]}, {"time": 0.5} ]},
        "events": [ {"time": 1, "function": "Hit"} ]})", "anims/T.json", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length, 2);
    EXPECT_FALSE(clip->loop);
    ASSERT_EQ(clip->keys.size(), 2u);
    EXPECT_EQ(clip->keys[0].path, "A/B");
    EXPECT_FLOAT_EQ(clip->keys[0].time, 0.5f);
    EXPECT_EQ(clip->keys[1].position, eng::Vec3(1, 2, 3));
    // This key gives nothing but its time. A scale left out reads as 1, not 0, so the child keeps
    // its size.
    EXPECT_EQ(clip->keys[0].scale, eng::Vec3(1, 1, 1));
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].function, "Hit");
}

TEST(AnimationClip, BadFilesAreRefusedNamingTheFileAndPlace) {
    // `says` is just a part of the expected message. The place is written as a path into the JSON,
    // with list entries counted from 0, so /tracks/Leg/0 is the first key of the Leg track.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"[1]", "anims/Bad.json: at /: expected an object"},
        {"{ \"length\": 0 }", "at /length: a clip lasts longer than 0 seconds"},
        {"{ \"lenght\": 1 }", "at /lenght: unknown clip field"},
        {"{ \"loop\": 1 }", "at /loop: expected true or false"},
        {"{ \"tracks\": { \"Leg\": [] } }", "at /tracks/Leg: expected a list of keys"},
        {"{ \"tracks\": { \"Leg\": [ {\"position\": [0, 0, 0]} ] } }", "at /tracks/Leg/0: a key needs its time"},
        {"{ \"tracks\": { \"Leg\": [ {\"time\": 0, \"rotation\": [0, 0]} ] } }",
         "at /tracks/Leg/0/rotation: expected [x, y, z]"},
        {"{ \"tracks\": { \"Leg\": [ {\"time\": 0, \"spin\": 3} ] } }", "at /tracks/Leg/0/spin: unknown key field"},
        {"{ \"length\": 1, \"tracks\": { \"Leg\": [ {\"time\": 2} ] } }", "lies past the clip's length"},
        {"{ \"events\": [ {\"time\": 0} ] }", "at /events/0: expected"},
        {"{ not json", "anims/Bad.json: at /: not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(eng::AnimationClip::parse(c.text, "anims/Bad.json", error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
}

// Offers Step under the name the clip's event uses. It sits on the same object as the animator,
// which is where events look for their operation.
class Stepper : public eng::Component {
    ENG_COMPONENT(Stepper)
public:
    int steps = 0;
    void Step() { ++steps; }
    void methods(eng::MethodVisitor& m) override { m("Step", this, &Stepper::Step); }
};

class ClipPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        std::string error;
        auto c = eng::AnimationClip::parse(kWalk, "anims/Walk.json", error);
        ASSERT_TRUE(c) << error;
        // The asset store takes over the clip, so `walk` is a borrowed pointer that is good while
        // the world keeps the asset.
        walk = static_cast<eng::AnimationClip*>(world.assets().add(eng::AnimationClip::kAssetKind, "Walk", std::move(c)));
        body = world.createObject("Monster");
        // The body stays inactive while it is put together, so the animator does not enter a state
        // before its states, parameters and rest pose are in place. Each test activates it when
        // ready.
        body->setActive(false);
        body->transform().setLocalPosition({0, 1, 0});
        leg = world.createObject("Leg", body);
        leg->transform().setLocalPosition({0.3f, -0.5f, 0});
        anim = body->addComponent<eng::Animator>();
        stepper = body->addComponent<Stepper>();
        eng::AnimatorState idle;
        idle.name = "Idle";
        eng::AnimatorState run;
        run.name = "Run";
        run.clip.name = "Walk";
        run.clip.ptr = walk;
        // Entering Run from another state mixes the poses over 0.2 s.
        run.blend = 0.2f;
        anim->states = {idle, run};
        anim->parameters = {{"Run", false}};
        anim->transitions = {{"Idle", "Run", {{"Run", true}}, false, 1}, {"Run", "Idle", {{"Run", false}}, false, 1}};
    }
    eng::World world;
    eng::AnimationClip* walk = nullptr;
    eng::GameObject* body = nullptr;
    eng::GameObject* leg = nullptr;
    eng::Animator* anim = nullptr;
    Stepper* stepper = nullptr;
};

TEST_F(ClipPlayback, AStateWithAClipPlaysItsKeysScaleAndEventsInALoop) {
    anim->defaultState = "Run";
    body->setActive(true);
    // This has to follow activation, because enabling puts parameters back to their defaults. Left
    // false, it would let the transition from Run to Idle fire on the next update.
    anim->setBool("Run", true);
    EXPECT_NEAR(leg->transform().localEulerAngles().x, 40, 1e-3);  // entering the first state does not blend
    anim->update(0.25);
    // At 0.25 s each track is halfway between its first two keys: the leg between 40 and -40 is at
    // 0, the scale between 1 and 0.5 is 0.75, and the offset of 0.1 on a rest height of 1 gives
    // 1.1. The event at exactly 0.25 counts as reached.
    EXPECT_NEAR(leg->transform().localEulerAngles().x, 0, 1e-3);
    EXPECT_NEAR(body->transform().localScale().y, 0.75f, 1e-5);
    EXPECT_NEAR(body->transform().localPosition().y, 1.1f, 1e-5);
    EXPECT_EQ(stepper->steps, 1);
    anim->update(0.25);
    EXPECT_NEAR(leg->transform().localPosition().x, 0.3f, 1e-6);  // rotation keys leave position alone
    EXPECT_NEAR(body->transform().localScale().y, 0.5f, 1e-5);
    // Going from 0.5 to 1.5 s wraps the loop once and passes the 0.25 mark once.
    anim->update(1.0);  // once round again: the same pose, one more step
    EXPECT_NEAR(body->transform().localScale().y, 0.5f, 1e-5);
    EXPECT_EQ(stepper->steps, 2);
    EXPECT_DOUBLE_EQ(anim->normalizedTime(), 1.5);  // the clip's length, not the state's default
}

TEST_F(ClipPlayback, ASwitchBlendsFromThePoseItLeavesAndUnkeyedChildrenReturnToRest) {
    body->setActive(true);
    anim->setBool("Run", true);
    anim->update(0);  // switches to Run with no time passed: still the Idle (rest) pose
    ASSERT_EQ(anim->currentState(), "Run");
    EXPECT_NEAR(leg->transform().localEulerAngles().x, 0, 1e-3);
    // The weight is 0.1 / 0.2 = 0.5. The clip alone gives 40 - 80 * 0.1 / 0.5 = 24 degrees, and
    // half of that, mixed with the rest pose at 0, is 12.
    anim->update(0.1);  // halfway into the blend; the clip is at 0.1 s (rotation 24)
    EXPECT_NEAR(anim->blendWeight(), 0.5, 1e-6);
    EXPECT_NEAR(leg->transform().localEulerAngles().x, 12, 0.05);
    anim->update(0.1);
    EXPECT_NEAR(leg->transform().localEulerAngles().x, 8, 0.05);  // clip at 0.2 s, blend done

    // The blend time belongs to the state being entered, so Idle's own is set to 0 to make the way
    // back immediate.
    anim->states[0].blend = 0;
    anim->setBool("Run", false);
    anim->update(0);
    ASSERT_EQ(anim->currentState(), "Idle");
    // Idle keys nothing: without a blend the children are back at rest at once.
    EXPECT_NEAR(leg->transform().localEulerAngles().x, 0, 1e-3);
    EXPECT_NEAR(body->transform().localScale().y, 1, 1e-6);
    EXPECT_NEAR(body->transform().localPosition().y, 1, 1e-6);
}

TEST(AnimationClipFiles, TheWorldLoadsClipsFromTheAnimsFolder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("keycard_clips_" + std::to_string(::getpid()));
    fs::create_directories(dir / "anims");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // world looks for it.
    std::ofstream(dir / "anims" / "Walk.json") << kWalk;
    std::ofstream(dir / "anims" / "Broken.json") << "{ \"loop\": 3 }";
    eng::World world;
    // Clips are looked up as anims/<name>.json below this folder, so it must be set before the
    // first get.
    world.assets().setDataDir(dir.string());
    std::string error;
    EXPECT_TRUE(world.assets().get<eng::AnimationClip>("Walk", error)) << error;
    EXPECT_FALSE(world.assets().get<eng::AnimationClip>("Broken", error));
    EXPECT_NE(error.find("Broken.json: at /loop"), std::string::npos) << error;
    // A clip with no file is reported by its asset name, while a broken one is reported by file
    // and place.
    EXPECT_FALSE(world.assets().get<eng::AnimationClip>("Missing", error));
    EXPECT_NE(error.find("no animation clip \"Missing\""), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
