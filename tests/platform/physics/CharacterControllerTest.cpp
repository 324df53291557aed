#include <gtest/gtest.h>

#include "PhysicsScene.h"

using eng::Vec3;

namespace {

// A floor whose top is y = 0 and a controller 2 high standing on it at x = 0:
// its origin (the capsule's middle) rests at y = 1.
class ControllerTest : public PhysicsScene {
protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        cc = controller({0, 1.05f, 0});
        frames(2);
    }
    Vec3 pos() const { return cc->transform().position(); }
    // `n` moves of `step` each, like a script calling move once per frame.
    void walk(Vec3 step, int n) {
        for (int i = 0; i < n; ++i) cc->move(step);
    }

    eng::CharacterController* cc = nullptr;
};

TEST_F(ControllerTest, FallsAndLandsGrounded) {
    cc->transform().setPosition({0, 4, 0});
    bool everAirborne = false;
    for (int i = 0; i < 40; ++i) {
        cc->move({0, -0.2f, 0});
        if (!cc->isGrounded()) everAirborne = true;
    }
    EXPECT_TRUE(everAirborne);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & eng::kCollidedBelow);
    EXPECT_NEAR(pos().y, 1.0f, 0.05f);
}

TEST_F(ControllerTest, StopsAtAWallAndSlidesAlongIt) {
    box("Wall", {3, 2, 0}, {1, 4, 20});  // face at x = 2.5
    frames(2);
    walk({0.1f, 0, 0}, 60);
    EXPECT_NEAR(pos().x, 2.0f, 0.05f);
    EXPECT_TRUE(cc->collisionFlags() & eng::kCollidedSides);

    // Pressing diagonally into the wall keeps the sideways part of the motion.
    const float z0 = pos().z;
    walk({0.1f, 0, 0.1f}, 30);
    EXPECT_NEAR(pos().x, 2.0f, 0.05f);
    EXPECT_GT(pos().z - z0, 2.5f);
}

TEST_F(ControllerTest, ClimbsALowStepButNotAHighOne) {
    struct Case {
        const char* what;
        float stepHeight;
        bool climbs;
    } cases[] = {{"a ledge under the step offset", 0.25f, true}, {"a ledge twice the step offset", 0.6f, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* ledge = box("Ledge", {3.5f, c.stepHeight * 0.5f, 0}, {3, c.stepHeight, 10});  // from x = 2
        frames(2);
        cc->transform().setPosition({0, 1.05f, 0});
        for (int i = 0; i < 40; ++i) {
            cc->move({0.1f, 0, 0});
            cc->move({0, -0.1f, 0});  // the caller's gravity
        }
        if (c.climbs) {
            EXPECT_GT(pos().x, 3.0f);
            EXPECT_NEAR(pos().y, 1.0f + c.stepHeight, 0.05f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_NEAR(pos().x, 1.5f, 0.08f);  // a skin width and the sweep's tolerance short
            EXPECT_NEAR(pos().y, 1.0f, 0.05f);
        }
        world.destroy(ledge);
        frames(1);
    }
}

TEST_F(ControllerTest, WalksUpAGentleRampButNotASteepOne) {
    struct Case {
        const char* what;
        float degrees;
        bool climbs;
    } cases[] = {{"20 degrees", 20, true}, {"70 degrees", 70, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A slab tilted about z, rising toward +x from x = 2.
        auto* ramp = box("Ramp", {0, 0, 0}, {20, 0.2f, 10});
        ramp->transform().setEulerAngles({0, 0, c.degrees});
        const float rad = glm::radians(c.degrees);
        ramp->transform().setPosition({2 + 10 * std::cos(rad), 10 * std::sin(rad), 0});
        frames(2);
        cc->transform().setPosition({0, 1.05f, 0});
        for (int i = 0; i < 60; ++i) {
            cc->move({0.1f, 0, 0});
            cc->move({0, -0.2f, 0});
        }
        if (c.climbs)
            EXPECT_GT(pos().y, 2.5f);
        else
            EXPECT_LT(pos().y, 1.6f);
        world.destroy(ramp);
        frames(1);
    }
}

TEST_F(ControllerTest, IgnoresCollidersOfItsOwnObjectAndDoesNothingWhileDisabled) {
    // The player carries its own capsule collider as well; it must not block.
    auto* own = cc->gameObject().addComponent<eng::CapsuleCollider>();
    own->radius = 0.6f;
    frames(2);
    walk({0.1f, 0, 0}, 10);
    EXPECT_NEAR(pos().x, 1.0f, 1e-3f);

    cc->setEnabled(false);
    const Vec3 before = pos();
    EXPECT_EQ(cc->move({1, 0, 0}), eng::kCollidedNone);
    EXPECT_EQ(pos(), before);
}

TEST_F(ControllerTest, ClimbsOutOfAColliderItWasPutInto) {
    box("Crate", {0.3f, 1, 0}, {1, 2, 1});
    frames(2);
    walk({0, -0.05f, 0}, 5);
    // Pushed out sideways rather than left stuck.
    EXPECT_TRUE(pos().x < -0.65f || pos().x > 1.25f) << pos().x;
}

TEST_F(ControllerTest, FollowsItsParent) {
    auto* chair = world.createObject("Chair");
    cc->gameObject().setParent(chair);
    chair->transform().setPosition({5, 0, 0});
    walk({0, -0.1f, 0}, 3);
    EXPECT_NEAR(pos().x, 5.0f, 1e-3f);
    EXPECT_TRUE(cc->isGrounded());
}

}  // namespace
