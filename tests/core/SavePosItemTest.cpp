/*
 * Tests how a SavePosItem puts map objects back when the map is switched off and on again, which
 * is what a revive does here. The fixture builds an inactive map and wires a restorer to each
 * object; a test activates it, lets the first frames pass, spoils the objects' state, revives and
 * reads the result. Some of the restoring is delayed by 0.1 s and some happens on the first frame
 * only, so the number of steps run between these calls matters.
 */
#include "core/SavePosItem.h"

#include <gtest/gtest.h>

#include "core/MapController.h"
#include "interaction/ButtonDoor.h"
#include "monsters/EnemyController.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"

namespace {

// A first map in code: its controller, the bird monster, the key-card switch
// and the birds' button, each with its restorer beside it.
class SavePosItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        map = world.createObject("Map1");
        // The map stays inactive until its fields are wired; each test activates it afterwards, so
        // the components start with their links in place.
        map->setActive(false);
        mc = map->addComponent<MapController>();
        mc->enemyController = world.createObject("Birds", map);
        mc->parentBirds = &world.createObject("ParentBirds", map)->transform();
        cardSwitch = button("Reader1");
        birdsButton = button("Reader2");
        restorer(cardSwitch, Item::KEYCARDMAP1);
        restorer(birdsButton, Item::BUTTONBIRDSMAP1);
        eng::GameObject* flock = world.createObject("Flock", map);
        flock->transform().setLocalPosition({9, 9, 9});
        birds = flock->addComponent<EnemyController>();
        birds->birdsNormal = world.createObject("Normal", flock);
        birds->birdsAttack = world.createObject("Attack", flock);
        birds->targetFollower = flock->addComponent<eng::DestinationFollower>();
        birds->pathAgent = flock->addComponent<eng::NavMeshAgent>();
        // The flock and the road are not ButtonDoors, so their restorers are made with nullptr and
        // get objTransform and the position to restore by hand.
        flockRestorer = restorer(nullptr, Item::BIRDSMAP1);
        flockRestorer->objTransform = &flock->transform();
        flockRestorer->localPos = {1, 2, 3};
        eng::GameObject* road = world.createObject("Road", map);
        roadRestorer = restorer(nullptr, Item::ROADMAP1);
        roadRestorer->objTransform = &road->transform();
        roadRestorer->localPos = {4, 0, 5};
    }
    ButtonDoor* button(const char* name) {
        eng::GameObject* o = world.createObject(name, map);
        auto* box = o->addComponent<eng::BoxCollider>();
        auto* b = o->addComponent<ButtonDoor>();
        b->boxCollider = box;
        return b;
    }
    SavePosItem* restorer(ButtonDoor* of, Item which) {
        auto* r = world.createObject("Restorer", map)->addComponent<SavePosItem>();
        r->nameItem = which;
        if (of) r->objTransform = &of->transform();
        return r;
    }
    // Runs whole steps of 1/60 s. Adding 0.5 rounds to the nearest step, so 0.05 s is 3 steps even
    // if the product comes out just below 3.
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) world.step(1.0 / 60);
    }
    // The player's play with the objects before being caught.
    void spoil() {
        // Each value set here differs from the one a revive must produce, so a restorer that did
        // nothing could not pass. The switch, for example, must come back with its collider on and
        // canPickUp false, and gets the reverse.
        cardSwitch->boxCollider->setEnabled(false);
        cardSwitch->canPickUp = true;
        cardSwitch->birds = nullptr;
        birdsButton->boxCollider->setEnabled(true);
        birdsButton->canPickUp = true;
        // Taking the flock out of the map lets the test see that it is parented again as well as
        // moved.
        flockRestorer->objTransform->gameObject().setParent(nullptr);
        flockRestorer->objTransform->setLocalPosition({7, 7, 7});
        roadRestorer->objTransform->setLocalPosition({8, 8, 8});
        birds->setEnabled(true);
        birds->birdsNormal->setActive(false);
        birds->birdsAttack->setActive(true);
        birds->targetFollower->setEnabled(true);
        birds->targetFollower->target = nullptr;
        birds->pathAgent->setEnabled(true);
        birds->pathAgent->speed = 6;
    }
    void revive() {
        // The restorers react to the map becoming active, so it has to go inactive first; setting
        // an active map active would be no change.
        map->setActive(false);
        map->setActive(true);
    }
    eng::World world;
    eng::GameObject* map = nullptr;
    MapController* mc = nullptr;
    ButtonDoor* cardSwitch = nullptr;
    ButtonDoor* birdsButton = nullptr;
    SavePosItem* flockRestorer = nullptr;
    EnemyController* birds = nullptr;
    SavePosItem* roadRestorer = nullptr;
};

TEST_F(SavePosItemTest, AReviveRestoresTheSwitchTheButtonAndTheFlock) {
    map->setActive(true);
    // These 12 steps outlast the 0.1 s hand-over of the first activation, which could otherwise
    // refill cardSwitch->birds after spoil() has cleared it.
    seconds(0.2);
    spoil();
    revive();
    EXPECT_TRUE(cardSwitch->boxCollider->enabled()) << "the key-card switch is usable again";
    EXPECT_FALSE(cardSwitch->canPickUp);
    EXPECT_FALSE(cardSwitch->birds) << "handed the birds only 0.1 s later";
    // The checks fall on both sides of the 0.1 s delay: at 0.05 s the switch has no birds yet, at
    // 0.15 s it has them.
    seconds(0.05);
    EXPECT_FALSE(cardSwitch->birds);
    seconds(0.1);
    EXPECT_EQ(cardSwitch->birds.get(), mc->enemyController.get());
    EXPECT_FALSE(birdsButton->boxCollider->enabled()) << "the birds' button cannot be used";
    EXPECT_FALSE(birdsButton->canPickUp);
    eng::Transform* flock = flockRestorer->objTransform.get();
    EXPECT_EQ(flock->gameObject().parent(), &mc->parentBirds->gameObject()) << "back under the bird parent";
    EXPECT_EQ(flock->localPosition(), eng::Vec3(1, 2, 3));
    EXPECT_TRUE(birds->birdsNormal->activeSelf() && !birds->birdsAttack->activeSelf()) << "the flock is calm";
    // The follower is pointed at the flock's own transform, so it has nowhere to go.
    EXPECT_EQ(birds->targetFollower->target.get(), flock);
    EXPECT_EQ(birds->pathAgent->speed, 0);
    EXPECT_FALSE(birds->enabled() || birds->targetFollower->enabled() || birds->pathAgent->enabled()) << "and still";
    EXPECT_EQ(roadRestorer->objTransform->localPosition(), eng::Vec3(8, 8, 8)) << "the road is placed on the first frame only";
}

TEST_F(SavePosItemTest, TheRoadIsPlacedOnItsFirstFrameAndAHandedOutCardLeavesTheSwitchAlone) {
    map->setActive(true);
    seconds(0.05);
    EXPECT_EQ(roadRestorer->objTransform->localPosition(), eng::Vec3(4, 0, 5));
    seconds(0.2);
    // With checkKeyCard set before the revive, the switch must keep its spoiled state. The 0.2 s
    // that follow also run past the 0.1 s hand-over, so birds still being null shows that the
    // hand-over was skipped too.
    mc->checkKeyCard = true;
    spoil();
    revive();
    seconds(0.2);
    EXPECT_FALSE(cardSwitch->boxCollider->enabled());
    EXPECT_TRUE(cardSwitch->canPickUp);
    EXPECT_FALSE(cardSwitch->birds);
}

}  // namespace
