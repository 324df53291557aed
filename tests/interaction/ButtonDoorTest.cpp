/*
 * Plays the button and card-reader kinds of ButtonDoor inside an InteractionWorld. Most tests
 * build a reader, press it through the selection component and then compare the order of sounds,
 * the lamp colours, the colliders and the objects it switched on or off. Readers that need a card
 * are tried without it first, to show that a refusal changes nothing. The chair rides are checked
 * by stepping time to just before and just after each stage, so the waits in a test add up and
 * cannot be changed one at a time.
 */
#include "interaction/ButtonDoor.h"

#include <gtest/gtest.h>

#include "InteractionWorld.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"

namespace {

using Sounds = std::vector<std::string>;

class ButtonDoorTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
    InteractionWorld w;

    // The id picks both the key count the reader looks at and its entry in colorButtonDoorKey.
    ButtonDoor* reader(const std::string& name, TypeButton kind, int id) {
        ButtonDoor* b = w.item<ButtonDoor>(name, StatusItem::SETACTIVE);
        b->typeButton = kind;
        b->id = id;
        return b;
    }
    // The index is not checked; InteractionWorld sizes numberKeys to 4, so id must be 0 to 3.
    void giveKey(int id) { w.gc->numberKeys[static_cast<size_t>(id)].number = 1; }
    // Tweened positions carry rounding errors, so they are compared within 0.001 and not for
    // equality.
    static bool near(eng::Vec3 a, eng::Vec3 b) { return glm::length(a - b) < 1e-3f; }
};

TEST_F(ButtonDoorTest, AKeyCardReaderWearsItsKeysColour) {
    ButtonDoor* b = reader("Reader", TypeButton::ButtonKeyDoor, 2);
    b->doorKey = true;
    b->colorButtonDoorKey = {eng::Color::red(), eng::Color::green(), {1, 0.5f, 0, 1}};
    // The coloured material is read only after a frame has run. Id 2 selects the third colour, {1,
    // 0.5, 0}, and the material must be the reader's own, or every object sharing bodyShared would
    // be tinted.
    w.frames(1);
    eng::Material* m = b->materialButtonDoorKey.get();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, &w.bodyShared);
    EXPECT_EQ(m->color, (eng::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(m->emissionColor, (eng::Color{1, 0.5f, 0, 1}));
}

TEST_F(ButtonDoorTest, AButtonThatMovesItsObjectRelinksTheOthers) {
    ButtonDoor* b = w.item<ButtonDoor>("B", StatusItem::ANIM);
    ButtonDoor* greenOne = w.item<ButtonDoor>("G", StatusItem::ANIM);
    ButtonDoor* redOne = w.item<ButtonDoor>("R", StatusItem::ANIM);
    ButtonDoor* locked = w.item<ButtonDoor>("L", StatusItem::ANIM);
    ButtonDoor* unlocked = w.item<ButtonDoor>("U", StatusItem::ANIM);
    // Preset to true so that the change shows: the button in canPickButton1 ends with canPickUp
    // true, those in canPickButton2 with it false.
    unlocked->canPickUp = true;
    b->changColorObj = greenOne;
    b->changeColorObjs = {redOne};
    b->canPickButton1 = locked;
    b->canPickButton2 = {unlocked};
    b->MoveObj();  // nothing to move: the links still change
    EXPECT_EQ(greenOne->lampMaterial()->emissionColor, eng::Color::green());
    EXPECT_EQ(redOne->lampMaterial()->emissionColor, eng::Color::red());
    EXPECT_EQ(redOne->lampMaterial()->mainTexture, &w.red);
    EXPECT_EQ(redOne->lampMaterial()->color, eng::Color::white());  // the main colour is left
    EXPECT_TRUE(locked->canPickUp);
    EXPECT_FALSE(unlocked->canPickUp);
}

TEST_F(ButtonDoorTest, TheFirstButtonWakesTheNext) {
    ButtonDoor* first = reader("Button1", TypeButton::ButtonActiveButton1Map1, 0);
    ButtonDoor* next = reader("Button2", TypeButton::ButtonActiveButton1Map1, 0);
    // Starts disabled, so the enabled collider at the end can only come from pressing the first
    // button.
    next->boxCollider->setEnabled(false);
    first->setAciveObj = &next->gameObject();
    first->elevator = true;
    w.use(*first);
    EXPECT_EQ(w.sounds(), (Sounds{"VoiceWow", "MoveEvelator"}));
    EXPECT_FALSE(first->boxCollider->enabled());
    EXPECT_EQ(first->lampMaterial()->emissionColor, eng::Color::green());
    EXPECT_TRUE(next->boxCollider->enabled());
    EXPECT_EQ(next->lampMaterial()->emissionColor, eng::Color::red());
}

TEST_F(ButtonDoorTest, TheFirstReaderStartsTheChairRideThatBringsTheBirds) {
    ButtonDoor* first = reader("Reader1", TypeButton::ButtonActiveButtonKey1Map1, 1);
    ButtonDoor* second = reader("Reader2", TypeButton::ButtonActiveButtonKey2Map1, 2);
    second->boxCollider->setEnabled(false);
    first->setAciveObj = &second->gameObject();
    // The chair starts away from the path, so the jump to the first point, {0, 0, 0}, is visible
    // as soon as the reader is used.
    eng::Transform* chair = w.part("Chair", {9, 9, 9});
    first->animMove = {chair};
    first->posMoveChair = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    first->posMoveChairEnd = {{10, 2, 10}, {10, 2, 20}, {0, 2, 20}};
    eng::GameObject* birds = w.hidden("Birds", &chair->gameObject());
    auto* agent = birds->addComponent<eng::NavMeshAgent>();
    auto* follower = birds->addComponent<eng::DestinationFollower>();
    agent->setEnabled(false);
    follower->setEnabled(false);
    first->birds = birds;
    first->parentBirds = w.part("BirdsPerch", {0, 0, 0});

    // Without key 1 the reader only plays the refusal, and its collider stays on so that it can be
    // tried again.
    w.use(*first);
    EXPECT_EQ(w.sounds(), (Sounds{"NotOpenDoorKey"}));
    EXPECT_TRUE(first->boxCollider->enabled());

    giveKey(1);
    w.audio->clearPlayedSounds();
    w.use(*first);
    EXPECT_EQ(w.sounds(), (Sounds{"BirdAppear", "OpenDoorNotKey"}));
    EXPECT_EQ(first->lampMaterial()->emissionColor, eng::Color::green());
    EXPECT_EQ(second->lampMaterial()->emissionColor, eng::Color::red());
    EXPECT_TRUE(second->boxCollider->enabled());
    EXPECT_TRUE(birds->activeSelf());
    EXPECT_TRUE(near(chair->localPosition(), {0, 0, 0}));
    EXPECT_EQ(w.keys(1), 1);  // the reader does not use the key up

    // Time since the press runs 14.9, 15.1, 16.1, 17.95 and 25.1 s. The birds leave the chair at
    // about 15 s, when the first path ends, and their agent and follower are still off just after
    // that but on by 16.1 s.
    w.seconds(14.9);
    EXPECT_EQ(birds->parent(), &chair->gameObject());
    w.seconds(0.2);
    EXPECT_EQ(birds->parent(), &first->parentBirds->gameObject());
    EXPECT_FALSE(agent->enabled());
    w.seconds(1);
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(follower->enabled());
    EXPECT_EQ(agent->speed, 3);
    EXPECT_EQ(follower->target.get(), &w.player()->transform());
    w.seconds(1.85);  // 17.95 s: the chair rises to the first end point by 18 s
    EXPECT_NEAR(chair->localPosition().y, 2, 0.05);
    EXPECT_NEAR(chair->localPosition().z, 10, 1e-3);
    // 25.1 s after the press the chair has run through posMoveChairEnd and rests on its last
    // point.
    w.seconds(7.15);
    EXPECT_TRUE(near(chair->localPosition(), {0, 2, 20}));
}

TEST_F(ButtonDoorTest, ThePathButtonRestartsTheRideFromTheFirstPoint) {
    ButtonDoor* b = reader("PathButton", TypeButton::ButtonMovePath, 1);
    eng::Transform* chair = w.part("Chair", {0, 0, 0});
    b->animMove = {chair};
    b->posMoveChair = {{0, 0, 0}, {0, 0, 30}};
    b->posMoveChairEnd = {{0, 5, 30}};
    giveKey(1);
    w.use(*b);
    w.seconds(10);
    EXPECT_GT(chair->localPosition().z, 1);
    w.use(*b);
    EXPECT_TRUE(near(chair->localPosition(), {0, 0, 0}));
    // Had the first ride gone on, it would be 20 s old by now and past its end at z = 30. The new
    // one is 10 s into a 15 s in-quad ride, at about 30 * (10/15)^2 = 13.3.
    w.seconds(10);
    EXPECT_LT(chair->localPosition().z, 29);  // the first ride was cancelled, not finished
    // At 14.95 s the chair is at about 30 * (14.95/15)^2 = 29.8, inside the 0.3 allowed. The
    // height is still 0 because the rise to posMoveChairEnd has not begun.
    w.seconds(4.95);
    EXPECT_NEAR(chair->localPosition().z, 30, 0.3);  // in-quad: 4 m/s at the end
    EXPECT_EQ(chair->localPosition().y, 0);
}

TEST_F(ButtonDoorTest, TheSecondReaderSendsTheChasingMonsterAway) {
    ButtonDoor* r = reader("Reader2", TypeButton::ButtonActiveButtonKey2Map1, 2);
    eng::GameObject* monster = w.world.createObject("Birds", &w.map()->gameObject());
    w.map()->enemyController = monster;
    r->setAciveObj = w.hidden("Exit", &w.map()->gameObject());
    w.use(*r);
    EXPECT_EQ(w.sounds(), (Sounds{"NotOpenDoorKey"}));
    EXPECT_TRUE(monster->activeSelf());
    giveKey(2);
    w.audio->clearPlayedSounds();
    w.use(*r);
    EXPECT_EQ(w.sounds(), (Sounds{"DieBird"}));
    // This is the flag a SavePosItem consults on a revive to leave the used key-card switch as it
    // is.
    EXPECT_TRUE(w.map()->checkKeyCard);
    EXPECT_FALSE(monster->activeSelf());
    EXPECT_TRUE(r->setAciveObj->activeSelf());
    EXPECT_FALSE(r->boxCollider->enabled());
}

}  // namespace
