#include <gtest/gtest.h>

#include "PhysicsScene.h"

using eng::Vec3;

namespace {

class RigidbodyTest : public PhysicsScene {
protected:
    eng::Rigidbody* crate(Vec3 pos, float mass = 1) {
        auto* o = box("Crate", pos, {1, 1, 1}, 0, false, "Prop");
        auto* rb = o->addComponent<eng::Rigidbody>();
        rb->mass = mass;
        return rb;
    }
};

TEST_F(RigidbodyTest, FallsOntoTheFloorAndReportsTheCollision) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0, false, "Ground");
    eng::Rigidbody* rb = crate({0, 3, 0});
    auto* log = rb->gameObject().addComponent<ContactLog>();
    frames(120);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05f);
    ASSERT_FALSE(log->lines.empty());
    EXPECT_EQ(log->lines.front(), "hit-enter:Ground");
    EXPECT_GT(log->lastNormal.y, 0.9f);  // the floor pushes up
}

TEST_F(RigidbodyTest, AnImpulseChangesVelocityByImpulseOverMass) {
    eng::Rigidbody* rb = crate({0, 0, 0}, 2);
    rb->useGravity = false;
    frames(2);
    rb->addForce({0, 0, -10});
    EXPECT_NEAR(rb->velocity().z, -5, 1e-4);
    frames(60);  // one second
    EXPECT_NEAR(rb->transform().position().z, -5, 0.2f);
    EXPECT_NEAR(rb->transform().position().y, 0, 1e-3);
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreImpulsesUntilMadeDynamic) {
    eng::Rigidbody* rb = crate({0, 5, 0});
    rb->isKinematic = true;
    frames(30);
    rb->addForce({10, 0, 0});
    frames(10);
    EXPECT_NEAR(rb->transform().position().x, 0, 1e-4);
    EXPECT_NEAR(rb->transform().position().y, 5, 1e-4);

    // As the plank cutter does: switch to dynamic and kick in the same frame.
    rb->isKinematic = false;
    rb->addForce({0, 0, -10});
    EXPECT_NEAR(rb->velocity().z, -10, 1e-3);
    frames(30);
    EXPECT_LT(rb->transform().position().z, -3);
    EXPECT_LT(rb->transform().position().y, 4);
}

TEST_F(RigidbodyTest, VelocitySetBeforeTheBodyJoinsIsKept) {
    auto* o = world.createObject("Murrow");
    o->setActive(false);
    o->addComponent<eng::BoxCollider>();
    auto* rb = o->addComponent<eng::Rigidbody>();
    rb->setVelocity({0, 40, 0});
    o->setActive(true);
    frames(2);
    EXPECT_GT(o->transform().position().y, 0.5f);
}

TEST_F(RigidbodyTest, AScriptCanTeleportADynamicBody) {
    eng::Rigidbody* rb = crate({0, 0, 0});
    rb->useGravity = false;
    frames(2);
    rb->transform().setPosition({7, 0, 0});
    frames(2);
    EXPECT_NEAR(rb->transform().position().x, 7, 1e-4);
}

TEST_F(RigidbodyTest, APushedPropReportsThePlayerItTouched) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    eng::Rigidbody* rb = crate({1.5f, 0.5f, 0});
    auto* log = rb->gameObject().addComponent<ContactLog>();
    auto* cc = controller({-2, 1.05f, 0});
    frames(10);
    for (int i = 0; i < 30 && log->count("hit-enter:Player") == 0; ++i) {
        cc->move({0.1f, -0.05f, 0});
        frames(1);
    }
    EXPECT_EQ(log->count("hit-enter:Player"), 1u);
}

// A body that fell asleep on the floor and is then put somewhere else by a
// script wakes and falls from there; the floor it lay on, moved away by a
// script while nothing is awake, is found where it went.
TEST_F(RigidbodyTest, ASleepingBodyTeleportedAndSleepingGroundMovedAreFoundWhereTheyAre) {
    eng::GameObject* floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0, false, "Ground");
    eng::Rigidbody* rb = crate({0, 1, 0});
    frames(300);  // landed, and still long enough to sleep
    ASSERT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    rb->transform().setPosition({4, 3, 0});
    frames(120);
    EXPECT_NEAR(rb->transform().position().x, 4, 0.05f);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f) << "the teleported body did not fall back onto the floor";
    frames(300);
    floor->transform().setPosition({0, -0.5f, 40});
    frames(2);
    eng::RaycastHit hit;
    EXPECT_TRUE(physics->raycast(eng::Ray{{0, 5, 40}, {0, -1, 0}}, 10, hit));
    EXPECT_FALSE(physics->raycast(eng::Ray{{-8, 5, 0}, {0, -1, 0}}, 10, hit)) << "the floor still answers where it was";
    rb->wakeUp();
    frames(60);
    EXPECT_LT(rb->transform().position().y, -1) << "the body stayed on a floor that had gone";
}

// A world of zones and things scripts move has nothing for the dynamics to
// do; the first rigid body added to it falls, and once it is gone the zones
// still hear what walks into them.
TEST_F(RigidbodyTest, TheFirstBodyOfAWorldOfZonesFallsAndTheZonesKeepHearing) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0, false, "Ground");
    auto* zone = box("Zone", {6, 1, 0}, {2, 2, 2}, 0, true)->addComponent<ContactLog>();
    eng::GameObject* mover = box("Mover", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 0, false, "Prop");
    frames(2);
    mover->transform().setPosition({6, 1, 0});
    frames(2);
    EXPECT_EQ(zone->count("enter:Prop"), 1u);

    eng::Rigidbody* rb = crate({-5, 4, 0});
    frames(120);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    rb->gameObject().setActive(false);
    mover->transform().setPosition({0, 1, 0});
    frames(2);
    EXPECT_EQ(zone->count("exit:Prop"), 1u);
    mover->transform().setPosition({6, 1, 0});
    frames(2);
    EXPECT_EQ(zone->count("enter:Prop"), 2u);
}

}  // namespace

namespace {

// Component order on the object must not matter, nor the order in which a
// world ending tears them down.
TEST(RigidbodyOrderTest, ABodyAddedBeforeItsColliderStillDrivesIt) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    auto world = std::make_unique<eng::World>();
    eng::installPhysics(*world);
    auto* o = world->createObject("Glass");
    o->transform().setPosition({0, 5, 0});
    auto* rb = o->addComponent<eng::Rigidbody>();
    o->addComponent<eng::BoxCollider>();
    for (int i = 0; i < 30; ++i) world->step(kFrame);
    EXPECT_LT(o->transform().position().y, 4.5f);
    EXPECT_LT(rb->velocity().y, -1);
    world.reset();
}

}  // namespace
