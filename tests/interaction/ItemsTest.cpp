/*
 * Covers the motions, lamps and lift that Items gives to usable objects. The motion tests start a
 * movement, then step time to just short of and just past each stage, reading sounds and local
 * positions on the way; their waits are cumulative. The lift tests go further, following a ride
 * until the map is gone and the win screen is up, or showing that nothing moves once the player
 * has lost.
 */
#include "interaction/Items.h"

#include <gtest/gtest.h>

#include "InteractionWorld.h"
#include "platform/Log.h"
#include "monsters/EnemyController.h"
#include "platform/anim/Animator.h"

namespace {

using Sounds = std::vector<std::string>;

class ItemsTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
};

// Brings a yaw above 180 down by 360, so a leaf turned the other way reads as -80 and not 280.
float yawOf(const eng::Transform& t) {
    float y = eng::quatToEuler(t.localRotation()).y;
    return y > 180 ? y - 360 : y;
}

// The door opening by motion mode: sound at 0.5 s, motion from 1.5 s to 3 s.
TEST_F(ItemsTest, DoorOpeningsFollowTheirMotionMode) {
    // The slides go towards the negative axis by distanceMove, and the second leaf of a double
    // door goes the opposite way. MOVEOBJ and NONE expect no motion, though the lamp, the sound
    // and the lock still happen.
    struct Case {
        MovePosition mode;
        int leaves;
        float distance;
        eng::Vec3 leaf0, leaf1;  // offsets at the end
        float yaw0;
    } cases[] = {
        {MovePosition::MOVEX, 1, 3.284f, {-3.284f, 0, 0}, {}, 0},
        {MovePosition::MOVEY, 1, 3.284f, {0, -3.284f, 0}, {}, 0},
        {MovePosition::MOVEZ, 1, 1.5f, {0, 0, -1.5f}, {}, 0},
        {MovePosition::MOVEX, 2, 2, {-2, 0, 0}, {2, 0, 0}, 0},  // a double door parts
        {MovePosition::ROTATIONY, 1, 90, {}, {}, 90},
        {MovePosition::MOVEOBJ, 1, 3.284f, {}, {}, 0},          // stays shut
        {MovePosition::NONE, 1, 3.284f, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A new world for each case keeps the sounds and pending motions of one door out of the
        // next.
        InteractionWorld w;
        Items* door = w.item("Door", StatusItem::ANIM);
        door->movePosition = c.mode;
        door->distanceMove = c.distance;
        // The leaves start away from the origin, so moving by an offset can be told from moving to
        // a fixed place.
        const eng::Vec3 p0{1, 0, 2}, p1{4, 0, 2};
        door->animMove = {w.part("Leaf0", p0)};
        if (c.leaves == 2) door->animMove.push_back(w.part("Leaf1", p1));
        door->MoveDoor();
        // The door is locked and its lamp green before any time passes, so it cannot be used again
        // during the wait for the motion.
        EXPECT_FALSE(door->boxCollider->enabled());
        EXPECT_TRUE(door->canPickUp);
        EXPECT_EQ(door->lampMaterial()->emissionColor, eng::Color::green());
        // The waits add up to 0.45, 0.55, 1.45 and 3.05 s, on either side of the sound at 0.5 s
        // and around the motion from 1.5 s to 3 s.
        w.seconds(0.45);
        EXPECT_TRUE(w.sounds().empty());
        w.seconds(0.1);
        EXPECT_EQ(w.sounds(), (Sounds{"OpenDoor"}));
        w.seconds(0.9);  // 1.45 s: not yet moving
        EXPECT_EQ(door->animMove[0]->localPosition(), p0);
        w.seconds(1.6);  // 3.05 s: arrived
        const eng::Vec3 got = door->animMove[0]->localPosition() - p0;
        EXPECT_NEAR(glm::length(got - c.leaf0), 0, 1e-4);
        EXPECT_NEAR(yawOf(*door->animMove[0]), c.yaw0, 1e-3);
        if (c.leaves == 2) {
            EXPECT_NEAR(glm::length(door->animMove[1]->localPosition() - p1 - c.leaf1), 0, 1e-4);
        }
    }
}

TEST_F(ItemsTest, TheDoorAnimatorStartsHalfASecondAfterTheLeafStops) {
    InteractionWorld w;
    Items* door = w.item("Door", StatusItem::ANIM);
    door->movePosition = MovePosition::MOVEY;
    door->animMove = {w.part("Leaf", {0, 0, 0})};
    door->animatorDoor = w.world.createObject("Anim", &w.map()->gameObject())->addComponent<eng::Animator>();
    door->animatorDoor->setEnabled(false);
    door->MoveDoor();
    // The leaf stops at 3 s and the animator follows at 3.5 s, so it is checked at 3.4 s and again
    // at 3.55 s.
    w.seconds(3.4);
    EXPECT_FALSE(door->animatorDoor->enabled());
    w.seconds(0.15);
    EXPECT_TRUE(door->animatorDoor->enabled());
}

TEST_F(ItemsTest, RotationIsAnAbsoluteAngle) {
    InteractionWorld w;
    Items* door = w.item("Door", StatusItem::ANIM);
    door->animMove = {w.part("Leaf", {0, 0, 0})};
    // The leaf already stands at the target of 90 degrees. An absolute turn leaves it there, while
    // a relative one would end at 180.
    door->animMove[0]->setLocalRotation(eng::eulerToQuat({0, 90, 0}));
    door->RotationY(90);
    w.seconds(2);
    EXPECT_NEAR(yawOf(*door->animMove[0]), 90, 1e-3);
}

TEST_F(ItemsTest, TheOffsetSlideMovesForwardWithItsOwnSound) {
    InteractionWorld w;
    Items* slider = w.item("Slider", StatusItem::ANIM);
    slider->movePosition = MovePosition::MOVEZ;
    slider->distanceMove = 2;
    slider->animMove = {w.part("Wall", {0, 0, 0})};
    // With MOVEZ and a distance of 2, MoveObj ends at z = +2, where MoveDoor would go to -2. At
    // 2.15 s in all the wall has arrived.
    slider->MoveObj();
    EXPECT_FALSE(slider->boxCollider->enabled());
    w.seconds(0.55);
    EXPECT_EQ(w.sounds(), (Sounds{"OpenRoad"}));
    w.seconds(1.6);
    EXPECT_NEAR(slider->animMove[0]->localPosition().z, 2, 1e-4);
}

TEST_F(ItemsTest, ADoubleDoorSwingsBothLeavesAfterASecond) {
    InteractionWorld w;
    Items* door = w.item("Door", StatusItem::ANIM);
    door->movePosition = MovePosition::ROTATIONY;
    door->distanceMove = 80;
    door->animMove = {w.part("L", {0, 0, 0}), w.part("R", {2, 0, 0})};
    door->setActiveCondition = {w.hidden("Beyond", &w.map()->gameObject())};
    door->RotationObj();
    // What lies beyond the door is switched on at once, before the leaves start to move.
    EXPECT_TRUE(door->setActiveCondition[0]->activeSelf());
    // At 0.95 s the leaves are still shut; by 2.55 s they stand at +80 and -80, turned opposite
    // ways from one distanceMove.
    w.seconds(0.95);
    EXPECT_NEAR(yawOf(*door->animMove[0]), 0, 1e-3);
    w.seconds(1.6);
    EXPECT_NEAR(yawOf(*door->animMove[0]), 80, 1e-3);
    EXPECT_NEAR(yawOf(*door->animMove[1]), -80, 1e-3);
}

TEST_F(ItemsTest, LampsAreColouredOnTheSecondMaterialOnly) {
    InteractionWorld w;
    Items* b = w.item("Button", StatusItem::ANIM);
    eng::Material* lamp = b->lampMaterial();
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp, &w.lampShared);  // its own copy: other lamps keep their colour
    b->SetLampRed();
    EXPECT_EQ(lamp->mainTexture, &w.red);
    EXPECT_EQ(lamp->color, eng::Color::red());
    EXPECT_EQ(lamp->emissionColor, eng::Color::red());
    b->SetLampGreen();
    EXPECT_EQ(lamp->mainTexture, &w.green);
    EXPECT_EQ(lamp->emissionColor, eng::Color::green());
    b->SetLampBlack();
    EXPECT_EQ(lamp->mainTexture, &w.black);
    EXPECT_EQ(lamp->emissionColor, eng::Color::black());
    // After all three changes the shared material still has its black emission and white colour,
    // so other lamps made from it are untouched.
    EXPECT_EQ(w.lampShared.emissionColor, eng::Color::black());
    EXPECT_EQ(w.lampShared.color, eng::Color::white());

    // A renderer without a lamp face is left alone.
    Items* plain = w.item("Plain", StatusItem::ANIM);
    // Cutting the list to one material removes the lamp's slot. lampMaterial() must then return
    // null and SetLampGreen() must cope with it.
    plain->changeColorElevator->materials.resize(1);
    plain->SetLampGreen();
    EXPECT_EQ(plain->lampMaterial(), nullptr);
}

class ElevatorTest : public ItemsTest {
protected:
    InteractionWorld w;
    Items* lift = nullptr;
    eng::Transform* car = nullptr;
    void SetUp() override {
        // This override hides the base version, which has to be called for the log level to be
        // set.
        ItemsTest::SetUp();
        lift = w.item("LiftButton", StatusItem::ANIM);
        lift->typeButton = TypeButton::ButtonElevator;
        car = w.part("Car", {0, 0, 0});
        lift->animMove = {car};
        lift->distanceMove = 6;
    }
};

TEST_F(ElevatorTest, TheLiftFinishesTheMapIntoTheWinScreen) {
    // Starts at 0 so that the 1 read at the end can only come from winning the map.
    Prefs::LEVEL = 0;
    // A Ref turns false once its object is destroyed, so the map's end can be tested after the
    // ride; a plain pointer would dangle.
    eng::Ref<MapController> map = w.map();
    eng::GameObject* monsterObj = w.world.createObject("Monster", &w.map()->gameObject());
    auto* monster = monsterObj->addComponent<EnemyController>();
    // Even a disabled monster must have isEndGame set when the lift is used.
    monster->setEnabled(false);
    w.map()->enemyController = monsterObj;
    w.use(*lift);
    EXPECT_TRUE(monster->isEndGame);  // the monster no longer chases or kills
    EXPECT_EQ(w.sounds(), (Sounds{"OpenDoorNotKey"}));
    EXPECT_FALSE(w.ui->floatingJoystick->gameObject().activeSelf());
    EXPECT_EQ(w.player()->gameObject().parent(), &car->gameObject());
    EXPECT_FALSE(w.player()->controller->enabled());  // carried down, not held up by the floor
    // The steps add up to 1.95, 2.05, 5.05 and 6.1 s. The car waits for about 2 s, then sounds and
    // sinks; at 5.05 s the game is still on, and by 6.1 s it has been won.
    w.seconds(1.95);
    EXPECT_NEAR(car->localPosition().y, 0, 1e-6);
    EXPECT_EQ(w.sounds().back(), "OpenDoorNotKey");
    w.seconds(0.1);
    EXPECT_EQ(w.sounds().back(), "MoveEvelator");
    w.seconds(3);
    EXPECT_LT(car->localPosition().y, -1);
    EXPECT_TRUE(w.gc->inGame);
    w.seconds(1.05);
    EXPECT_FALSE(w.gc->inGame);
    EXPECT_FALSE(map);
    EXPECT_EQ(w.uiManager->shownScreens(), "WinUI");
    EXPECT_EQ(Prefs::LEVEL, 1);
}

TEST_F(ElevatorTest, TheLiftDoesNothingOnceThePlayerIsCaught) {
    // Must be set before the lift is used, since the lift looks at it when started.
    w.gc->loseGame = true;
    lift->MoveElevator();
    // 7 s is longer than the 6.1 s within which a working ride ends the map, so a ride that had
    // merely started late would still show.
    w.seconds(7);
    EXPECT_TRUE(w.gc->inGame);
    EXPECT_TRUE(w.map());
    EXPECT_NEAR(car->localPosition().y, 0, 1e-6);
    EXPECT_NE(lift->lampMaterial()->emissionColor, eng::Color::green());
    EXPECT_EQ(Prefs::LEVEL, 0);
}

}  // namespace
