/*
 * Steps a physics world at sixty frames a second to check how the drone flies, and calls the
 * trigger handlers by hand to check the teleport zones and the ghost. Flight depends on three
 * inputs: the stick, which stays fully forward, the pitch of the camera pivot, and the canMove
 * switch. The zone and ghost tests step no world, since Enter is handed the visiting object
 * directly.
 */
#include <gtest/gtest.h>

#include "core/MapController.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/FloatingJoystick.h"
#include "player/CheckTeleportDrone.h"
#include "player/DroneColliderGhost.h"
#include "player/DroneMovement.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A floor, the shared stick pushed fully forward, and a drone hovering 3 m
// up with its camera pivot.
class DroneWorld : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        eng::PhysicsWorld::of(world);
        eng::GameObject* floor = world.createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<eng::BoxCollider>()->size = {100, 1, 100};
        stick = world.createObject("Stick")->addComponent<eng::FloatingJoystick>();
        stick->input = {0, 1};
        eng::GameObject* root = world.createObject("Drone");
        root->setTag("Drone");
        root->transform().setPosition({0, 3, 0});
        auto* cc = root->addComponent<eng::CharacterController>();
        // The height is twice the radius, so the capsule is a ball; its centre rests 0.5 above the
        // floor, whose top face is at y = 0.
        cc->height = 1;
        cc->radius = 0.5f;
        pivot = world.createObject("CamTarget", root);
        d = root->addComponent<DroneMovement>();
        d->controller = cc;
        d->camTarget = pivot;
        d->speed = 6;
        d->joystick = stick;
    }
    // Rounds to whole steps: 0.5 gives 30.5, cut to 30, and a product a hair under a whole number
    // loses no step. The 60 here and kFrame must change together.
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) world.step(kFrame);
    }
    eng::Vec3 at() const { return d->transform().position(); }
    eng::World world;
    eng::FloatingJoystick* stick = nullptr;
    DroneMovement* d = nullptr;
    eng::GameObject* pivot = nullptr;
};

TEST_F(DroneWorld, FliesWithTheSharedStickOnlyOnceSwitchedToAndFollowsThePitch) {
    seconds(1);
    EXPECT_NEAR(at().z, 0, 1e-4) << "before the first switch the stick walks the player only";
    EXPECT_NEAR(at().y, 3, 1e-4) << "no gravity: it hovers";

    struct Case {
        float pitch;  // degrees, down positive
        // Half a second at 6 covers 3 units along the view; at 30 degrees that is 3 * sin 30 = 1.5
        // down and 3 * cos 30 = 2.598 ahead.
        float dy, dz;  // expected change over half a second at speed 6
    } cases[] = {
        {0, 0, 3},
        {30, -1.5f, 2.598f},   // pitched down, it sinks as it flies
        {-30, 1.5f, 2.598f},   // and climbs when looking up
    };
    d->canMove = true;
    for (const Case& c : cases) {
        d->transform().setPosition({0, 3, 0});
        pivot->transform().setLocalEulerAngles({c.pitch, 0, 0});
        world.step(kFrame);  // the controller catches up with the placement
        // Read after the settling step because the drone already flies during it, and that 6 / 60
        // = 0.1 would count towards the distance.
        const eng::Vec3 from = at();
        seconds(0.5);
        EXPECT_NEAR(at().y - from.y, c.dy, 0.12) << "pitch " << c.pitch;
        EXPECT_NEAR(at().z - from.z, c.dz, 0.12) << "pitch " << c.pitch;
    }

    // Straight down into the floor: it stops on it and stays there.
    d->transform().setPosition({0, 3, 0});
    pivot->transform().setLocalEulerAngles({90, 0, 0});
    // Two seconds at 6 could cover 12 units against the 2.5 down to the resting height, so the
    // floor has to do the stopping.
    seconds(2);
    EXPECT_NEAR(at().y, 0.5f, 0.1f) << "resting on the floor, not through it";
    const eng::Vec3 rest = at();
    seconds(0.5);
    EXPECT_NEAR(at().y, rest.y, 1e-3);

    d->canMove = false;
    const eng::Vec3 parked = at();
    // Levelled so that the stick would carry it along Z again; with the pivot still facing down,
    // an unchanged z would prove nothing.
    pivot->transform().setLocalEulerAngles({0, 0, 0});
    seconds(0.5);
    EXPECT_NEAR(at().z, parked.z, 1e-4) << "switched back, the stick no longer flies it";
}

TEST(CheckTeleportDrone, EachZoneMovesTheDronePointOnOnceAndHandsOverToTheNext) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::World world;
    auto* mc = world.createObject("Map")->addComponent<MapController>();
    MapController::ins = mc;
    eng::GameObject* player = world.createObject("Player");
    player->setTag("Player");
    eng::GameObject* drone = world.createObject("Drone");
    drone->setTag("Drone");
    CheckTeleportDrone* zones[3];
    for (int i = 0; i < 3; ++i) {
        zones[i] = world.createObject("Teleport")->addComponent<CheckTeleportDrone>();
        zones[i]->id = i + 1;
        if (i > 0) {
            // Only the first zone starts active, and the last one's locationNext is left at its
            // default, so the final Enter covers the end of the chain.
            zones[i]->gameObject().setActive(false);
            zones[i - 1]->locationNext = &zones[i]->gameObject();
        }
    }
    zones[0]->Enter(*drone);
    EXPECT_EQ(mc->locationTeleport, 0) << "the drone flying through changes nothing";
    EXPECT_TRUE(zones[0]->gameObject().activeSelf());
    for (int i = 0; i < 3; ++i) {
        zones[i]->Enter(*player);
        EXPECT_EQ(mc->locationTeleport, i + 1);
        EXPECT_FALSE(zones[i]->gameObject().activeSelf()) << "zone " << i << " works once";
        if (i < 2) {
            EXPECT_TRUE(zones[i + 1]->gameObject().activeSelf()) << "zone " << i + 1 << " takes over";
        }
    }
    // ins is static and outlives this local world, so it is cleared before the controller it
    // refers to is destroyed.
    MapController::ins.reset();
}

TEST(DroneColliderGhost, OnlyTheDroneMakesItVanish) {
    eng::World world;
    auto* ghost = world.createObject("Ghost")->addComponent<DroneColliderGhost>();
    eng::GameObject* player = world.createObject("Player");
    player->setTag("Player");
    eng::GameObject* drone = world.createObject("Drone");
    drone->setTag("Drone");
    // The player has to come first: once the drone has switched the ghost off, a reaction to the
    // player would not show.
    ghost->Enter(*player);
    EXPECT_TRUE(ghost->gameObject().activeSelf());
    ghost->Enter(*drone);
    EXPECT_FALSE(ghost->gameObject().activeSelf());
}

}  // namespace
