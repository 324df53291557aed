#include <gtest/gtest.h>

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

}  // namespace
