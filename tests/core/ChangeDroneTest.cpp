/*
 * Checks that ChangeDrone hands control back and forth: the first call moves canMove from the
 * player to the drone, the second returns it.
 */
#include <gtest/gtest.h>

#include "CoreWorld.h"
#include "platform/Log.h"
#include "player/DroneMovement.h"

namespace {

TEST(ChangeDrone, HandsTheStickToTheDroneAndBack) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    CoreWorld w;
    // Replaces the stock builder, whose drone has no DroneMovement. It must precede PlayChapter,
    // which spawns the drone.
    w.templates.builders["drone"] = [] {
        auto root = CoreWorld::buildDrone();
        root->addComponent<DroneMovement>();
        return root;
    };
    w.gc->PlayChapter(0);
    ASSERT_TRUE(w.gc->droneObject);
    DroneMovement* drone = w.gc->droneObject->getComponent<DroneMovement>();
    ASSERT_TRUE(drone);
    EXPECT_FALSE(drone->canMove) << "a fresh drone waits for the first switch";
    w.gc->ChangeDrone();
    EXPECT_TRUE(drone->canMove);
    EXPECT_FALSE(w.player()->canMove);
    w.gc->ChangeDrone();
    EXPECT_FALSE(drone->canMove);
    EXPECT_TRUE(w.player()->canMove);
}

}  // namespace
