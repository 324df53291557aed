#include <gtest/gtest.h>

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"

namespace {

// Stands in for a monster script hearing its animation events.
class EventEar : public eng::Component {
    ENG_COMPONENT(EventEar)
public:
    std::vector<std::string> heard;
    eng::Animator* playOnRoar = nullptr;
    void AnimRoar() {
        heard.push_back("AnimRoar");
        if (playOnRoar) playOnRoar->play("Idle");
    }
    void Rewards(float v) { heard.push_back("Rewards " + std::to_string(v)); }
    void methods(eng::MethodVisitor& m) override {
        m("AnimRoar", this, &EventEar::AnimRoar);
        m("Rewards", this, &EventEar::Rewards);
    }
};

eng::AnimatorState state(const char* name, float length, bool loop) {
    eng::AnimatorState s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    return s;
}

eng::AnimationEvent event(float t, const char* fn) {
    eng::AnimationEvent e;
    e.time = t;
    e.function = fn;
    return e;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        eng::Log::clear();
        obj = world.createObject("Monster");
        obj->setActive(false);
        anim = obj->addComponent<eng::Animator>();
        ear = obj->addComponent<EventEar>();
        anim->parameters = {{"Run", false}, {"Attack", false}, {"Roar", false}};
        anim->states = {state("Idle", 1, true), state("Run", 0.5f, true), state("Attack", 1, false),
                        state("Kill", 2, false)};
        eng::AnimatorTransition toRun{"Idle", "Run", {{"Run", true}}, false, 1};
        eng::AnimatorTransition backToIdle{"Run", "Idle", {{"Run", false}}, false, 1};
        eng::AnimatorTransition anyAttack{"Any", "Attack", {{"Attack", true}}, false, 1};
        eng::AnimatorTransition attackDone{"Attack", "Idle", {}, true, 1};
        anim->transitions = {toRun, backToIdle, anyAttack, attackDone};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }

    eng::World world;
    eng::GameObject* obj = nullptr;
    eng::Animator* anim = nullptr;
    EventEar* ear = nullptr;
};

TEST_F(AnimatorTest, BoolParametersDriveTransitions) {
    obj->setActive(true);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(anim->setBool("Fly", true));  // not declared

    anim->setBool("Run", true);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Run");
    anim->setBool("Run", false);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Idle");

    anim->setBool("Attack", true);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Attack");
    frames(10);  // "Any" does not re-enter the state it leads to
    EXPECT_EQ(anim->currentState(), "Attack");
    EXPECT_GT(anim->stateTime(), 0.1);

    anim->setBool("Attack", false);
    frames(60);  // runs to its end, then the exit-time transition
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndEnablingStartsOver) {
    obj->setActive(true);
    EXPECT_TRUE(anim->play("Kill"));
    EXPECT_EQ(anim->currentState(), "Kill");
    EXPECT_FALSE(anim->play("Dance"));
    EXPECT_EQ(anim->currentState(), "Kill");
    frames(300);  // a state that does not loop holds at its end
    EXPECT_DOUBLE_EQ(anim->stateTime(), 2);

    anim->setBool("Run", true);
    anim->setEnabled(false);
    anim->defaultState = "Run";
    anim->setEnabled(true);
    EXPECT_EQ(anim->currentState(), "Run");
    EXPECT_FALSE(anim->getBool("Run"));  // parameters back at their defaults
}

TEST_F(AnimatorTest, EventsCallOperationsOnTheSameObjectAtTheirTimes) {
    anim->states[0].events = {event(0.5f, "AnimRoar")};
    eng::AnimationEvent reward = event(0.25f, "Rewards");
    reward.argKind = eng::CallArgKind::Float;
    reward.floatParameter = 2;
    anim->states[2].events = {reward, event(0.9f, "NoSuchOperation")};
    obj->setActive(true);

    frames(29);  // 0.483 s
    EXPECT_TRUE(ear->heard.empty());
    frames(2);
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"AnimRoar"}));
    frames(60);  // the looping state fires again each cycle
    EXPECT_EQ(ear->heard.size(), 2u);

    ear->heard.clear();
    anim->play("Attack");
    frames(70);
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"Rewards 2.000000"}));
    bool warned = false;
    for (auto& l : eng::Log::lines()) warned |= l.text.find("NoSuchOperation") != std::string::npos;
    EXPECT_TRUE(warned);

    // A disabled animator stands still.
    ear->heard.clear();
    anim->play("Idle");
    anim->setEnabled(false);
    frames(120);
    EXPECT_TRUE(ear->heard.empty());
}

TEST_F(AnimatorTest, LongFrameFiresEachPassedEventOnceAndEventsMaySwitchState) {
    anim->states[1].events = {event(0.1f, "AnimRoar")};
    obj->setActive(true);
    anim->setBool("Run", true);  // keeps it from falling back to Idle
    anim->play("Run");
    anim->update(0.2);
    EXPECT_EQ(ear->heard.size(), 1u);
    anim->update(0.5);  // wraps past 0.1 once
    EXPECT_EQ(ear->heard.size(), 2u);

    // An event that plays another state ends this state's frame.
    ear->playOnRoar = anim;
    anim->play("Run");
    anim->update(0.15);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_DOUBLE_EQ(anim->stateTime(), 0);
}

TEST_F(AnimatorTest, EventAtTheStartFiresOnTheFirstUpdateOfEachEntry) {
    anim->states[2].events = {event(0, "AnimRoar")};
    obj->setActive(true);
    anim->play("Attack");
    EXPECT_TRUE(ear->heard.empty());  // not inside play(): the caller is mid-step
    anim->update(0.1);
    anim->update(0.1);
    EXPECT_EQ(ear->heard.size(), 1u);
    anim->play("Attack");
    anim->update(0.1);
    EXPECT_EQ(ear->heard.size(), 2u);
}

TEST_F(AnimatorTest, KeysMoveChildrenAboutTheirRestPose) {
    eng::GameObject* leaf = world.createObject("Leaf", world.createObject("Door", obj));
    leaf->transform().setLocalPosition({1, 0, 0});
    eng::AnimatorState open = state("Open", 1, false);
    open.keys = {{"Door/Leaf", 0, {0, 0, 0}, {0, 0, 0}}, {"Door/Leaf", 1, {0, 2, 0}, {0, 90, 0}}};
    anim->states = {open};
    anim->transitions.clear();
    obj->setActive(true);

    anim->update(0.5);
    EXPECT_NEAR(leaf->transform().localPosition().y, 1, 1e-5);
    EXPECT_NEAR(leaf->transform().localPosition().x, 1, 1e-5);
    EXPECT_NEAR(leaf->transform().localEulerAngles().y, 45, 1e-3);
    anim->update(5);
    EXPECT_NEAR(leaf->transform().localPosition().y, 2, 1e-5);
    EXPECT_NEAR(leaf->transform().localEulerAngles().y, 90, 1e-3);
}


// The pose of one keyed child at time t, worked out the plain way: the last
// key at or before t and the next one, their values mixed.
struct Reference {
    std::vector<eng::AnimationKey> keys;  // of one child, in time order
    eng::Vec3 restPosition{0, 0, 0};
    void pose(double t, eng::Vec3& pos, eng::Quat& rot, eng::Vec3& scl) const {
        const eng::AnimationKey* before = &keys.front();
        const eng::AnimationKey* after = before;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].time <= t) {
                before = after = &keys[i];
            } else {
                after = &keys[i];
                if (i == 0) before = after;
                break;
            }
        }
        float u = after->time > before->time ? float((t - before->time) / (after->time - before->time)) : 0;
        pos = restPosition + glm::mix(before->position, after->position, u);
        rot = eng::eulerToQuat(glm::mix(before->rotation, after->rotation, u));
        scl = glm::mix(before->scale, after->scale, u);
    }
};

// A looping track with holds (two keys alike), a jump (two keys at one
// time) and a first key after 0, sampled over frames of uneven lengths, a
// wrap of the loop, a restart in the middle and a re-enable: every frame the
// child stands where the plain sampling puts it.
TEST_F(AnimatorTest, SamplingFollowsTheKeysThroughHoldsJumpsWrapsAndRestarts) {
    eng::GameObject* bulb = world.createObject("Bulb", obj);
    bulb->transform().setLocalPosition({0, 3, 0});
    eng::AnimatorState flicker = state("Flicker", 2, true);
    Reference ref;
    ref.restPosition = {0, 3, 0};
    ref.keys = {{"Bulb", 0.1f, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},   {"Bulb", 0.6f, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                {"Bulb", 0.6f, {0, 5, 0}, {0, 0, 30}, {0.2f, 0.2f, 0.2f}}, {"Bulb", 1.2f, {1, 5, 0}, {0, 40, 30}, {0.5f, 1, 1}},
                {"Bulb", 1.5f, {1, 5, 0}, {0, 40, 30}, {0.5f, 1, 1}}, {"Bulb", 1.9f, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}}};
    flicker.keys = ref.keys;
    // Out of order in the data: the animator sorts a track by time.
    std::swap(flicker.keys[3], flicker.keys[5]);
    anim->states = {flicker, state("Still", 1, true)};
    anim->transitions.clear();
    obj->setActive(true);

    double t = 0;
    auto check = [&](const char* when) {
        SCOPED_TRACE(testing::Message() << when << " t=" << t);
        eng::Vec3 pos, scl;
        eng::Quat rot;
        ref.pose(std::fmod(t, 2.0), pos, rot, scl);
        const eng::Transform& tr = bulb->transform();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(tr.localPosition()[i], pos[i], 1e-5f);
            EXPECT_NEAR(tr.localScale()[i], scl[i], 1e-5f);
        }
        EXPECT_NEAR(std::abs(glm::dot(tr.localRotation(), rot)), 1, 1e-6f);
    };
    check("entered");
    const double steps[] = {0.05, 1.0 / 60, 0.3, 0.24, 0.02, 0.5, 1.0 / 60, 0.31, 0.45, 0.7, 1.3, 0.01, 2.0};
    for (double dt : steps) {
        anim->update(dt);
        t += dt;
        check("update");
    }
    anim->play("Flicker");  // back to the start from late in the track
    t = 0;
    check("restarted");
    anim->update(0.7);
    t = 0.7;
    check("after the restart");
    obj->setActive(false);
    obj->setActive(true);
    t = 0;
    check("enabled again");
    anim->update(1.3);
    t = 1.3;
    check("after enabling");
}

// While a key holds, the animator leaves the child as it is, so the child
// and what hangs below it keep their world pose cached; a script that moves
// the child meanwhile is overruled on the next frame, as on any other frame.
TEST_F(AnimatorTest, AHeldKeyLeavesTheChildCleanAndOverrulesScripts) {
    eng::GameObject* lamp = world.createObject("Lamp", obj);
    eng::GameObject* glow = world.createObject("Glow", lamp);
    glow->transform().setLocalPosition({0, -1, 0});
    eng::AnimatorState on = state("On", 4, true);
    on.keys = {{"Lamp", 0, {0, 2, 0}, {0, 0, 10}}, {"Lamp", 3, {0, 2, 0}, {0, 0, 10}}, {"Lamp", 3.5f, {0, 9, 0}}};
    anim->states = {on};
    anim->transitions.clear();
    obj->setActive(true);
    anim->update(0.1);
    // The lamp turned 10 degrees about z, the glow hanging 1 below it.
    const float below = 2 - std::cos(glm::radians(10.0f));
    EXPECT_NEAR(glow->transform().localToWorld()[3].y, below, 1e-5f);
    EXPECT_FALSE(glow->transform().worldDirty());
    const uint32_t version = glow->transform().worldVersion();
    anim->update(0.5);
    EXPECT_EQ(glow->transform().worldVersion(), version) << "a held key wrote the child again";

    lamp->transform().setLocalPosition({4, 0, 0});
    lamp->transform().setLocalEulerAngles({0, 0, 0});
    anim->update(0.5);
    EXPECT_NEAR(lamp->transform().localPosition().x, 0, 1e-6f);
    EXPECT_NEAR(glow->transform().position().y, below, 1e-5f);
    EXPECT_NEAR(lamp->transform().localEulerAngles().z, 10, 1e-3f);

    // Moving the animator's own object moves the held child with it.
    obj->transform().setPosition({0, 0, 7});
    anim->update(0.5);
    EXPECT_NEAR(glow->transform().position().z, 7, 1e-5f);
    EXPECT_NEAR(glow->transform().position().y, below, 1e-5f);
}

}  // namespace
