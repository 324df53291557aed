#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

// What the simulation moves is pushed, not climbed: walked into, a ball twice
// the step's height and a crate under it are both pushed on along the floor
// with the controller kept on the floor, where a platform a script moves (a
// kinematic body) of the same height is stepped onto like any ledge.
TEST_F(ControllerTest, PushesBodiesTheSimulationMovesAndStepsOntoKinematicOnes) {
    struct Case {
        const char* what;
        bool sphere, kinematic, climbs;
    } cases[] = {{"a ball", true, false, false},
                 {"a low crate", false, false, false},
                 {"a low platform moved by a script", false, true, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::GameObject* o = nullptr;
        if (c.sphere) {
            o = world.createObject("Ball");
            o->transform().setPosition({2, 0.3f, 0});
            o->addComponent<eng::SphereCollider>()->radius = 0.3f;
        } else {
            o = box("Crate", {2.5f, 0.125f, 0}, {1, 0.25f, 1});
        }
        auto* rb = o->addComponent<eng::Rigidbody>();
        rb->mass = 3;
        rb->isKinematic = c.kinematic;
        frames(2);
        cc->transform().setPosition({0, 1.05f, 0});
        const float startX = o->transform().position().x;
        float highest = 0;
        for (int i = 0; i < 40; ++i) {
            cc->move({0.1f, 0, 0});
            cc->move({0, -0.1f, 0});  // the caller's gravity
            frames(1);
            highest = std::max(highest, pos().y);
        }
        if (c.climbs) {
            EXPECT_NEAR(highest, 1.25f, 0.05f);  // on top, and off its far side
            EXPECT_NEAR(o->transform().position().x, startX, 1e-4f);
        } else {
            EXPECT_LT(highest, 1.0f + cc->stepOffset * 0.5f) << "climbed onto it";
            EXPECT_GT(o->transform().position().x - startX, 1.0f) << "not pushed";
            EXPECT_GT(pos().x, 2.0f) << "held back";
        }
        world.destroy(o);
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

namespace {

// What a faster sweep could get wrong: thin walls and long single moves,
// inside and outside corners, turned boxes, round obstacles, and the ground
// state over edges, steps and slopes.
TEST_F(ControllerTest, FastMovesStopAtThinWalls) {
    struct Case {
        const char* what;
        float thickness;
        Vec3 step;
        int moves;
    } cases[] = {
        {"a sheet, one long move", 0.02f, {6, 0, 0}, 1},
        {"a sheet, quick steps", 0.02f, {0.9f, 0, 0}, 8},
        {"a thin wall at a slant", 0.05f, {4, 0, 1.5f}, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* wall = box("Sheet", {3, 2, 0}, {c.thickness, 4, 40});
        frames(2);
        cc->transform().setPosition({0, 1.02f, 0});
        walk(c.step, c.moves);
        // A radius and a skin short of the sheet's near face.
        EXPECT_NEAR(pos().x, 3 - c.thickness / 2 - 0.5f - 0.02f, 0.01f);
        EXPECT_TRUE(cc->collisionFlags() & eng::kCollidedSides);
        world.destroy(wall);
        frames(1);
    }
}

TEST_F(ControllerTest, CornersHoldAndLetGo) {
    // An inside corner: walls on +x and +z meeting at (3, 3).
    auto* wx = box("WallX", {3.5f, 2, 0}, {1, 4, 8});
    auto* wz = box("WallZ", {0, 2, 3.5f}, {8, 4, 1});
    frames(2);
    walk({0.15f, 0, 0.1f}, 60);
    EXPECT_NEAR(pos().x, 2.5f, 0.03f);
    EXPECT_NEAR(pos().z, 2.5f, 0.03f);
    world.destroy(wx);
    world.destroy(wz);

    // An outside corner turned 30 degrees: sliding along its face carries the
    // capsule round and past its end instead of catching on it.
    auto* post = box("Post", {3, 2, 0}, {2, 4, 2});
    post->transform().setEulerAngles({0, 30, 0});
    frames(2);
    cc->transform().setPosition({0, 1.02f, 0.3f});
    walk({0.1f, 0, 0}, 120);
    EXPECT_GT(pos().x, 5.5f);
    EXPECT_NEAR(pos().z, 1.85f, 0.05f);  // rounded the far corner, clear of the post
}

TEST_F(ControllerTest, TurnedBoxesAndRoundObstaclesStopItAtTheirSurface) {
    struct Case {
        const char* what;
        std::function<void()> build;
        float stopX;  // where the capsule's centre stops walking along +x at z = 0
    } cases[] = {
        {"a box turned 45 degrees, corner first",
         [this] { box("Crate", {4, 1, 0}, {2, 2, 2})->transform().setEulerAngles({0, 45, 0}); },
         // The corner is rounded by the box's collision margin (0.04).
         4 - 0.96f * std::sqrt(2.0f) - 0.04f - 0.5f - 0.02f},
        {"a standing capsule",
         [this] {
             auto* o = world.createObject("Pillar");
             o->transform().setPosition({4, 1.5f, 0});
             auto* c = o->addComponent<eng::CapsuleCollider>();
             c->radius = 0.4f;
             c->height = 3;
         },
         4 - 0.4f - 0.5f - 0.02f},
        {"a ball at waist height",
         [this] {
             auto* o = world.createObject("Ball");
             o->transform().setPosition({4, 1, 0});
             o->addComponent<eng::SphereCollider>()->radius = 0.3f;
         },
         4 - 0.3f - 0.5f - 0.02f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.build();
        frames(2);
        cc->transform().setPosition({0, 1.02f, 0});
        walk({0.2f, 0, 0}, 30);
        // Head-on, the obstacle may push it a little sideways; along x it
        // stays a skin short.
        EXPECT_LT(pos().x, c.stopX + 0.01f);
        if (std::fabs(pos().z) < 1e-3f) {
            EXPECT_NEAR(pos().x, c.stopX, 0.01f);
        }
        for (auto& r : world.roots())
            if (r->name() != "Floor" && r->name() != "player") world.destroy(r.get());
        frames(1);
    }
}

TEST_F(ControllerTest, GroundStateOverEdgesStepsAndSlopes) {
    // A ledge 0.2 high from x = 2 on: the capsule stands with its centre
    // beyond the ledge's edge by `overhang`.
    auto* ledge = box("Ledge", {6, 0.1f, 0}, {8, 0.2f, 10});
    frames(2);
    struct Case {
        const char* what;
        float overhang;
        bool grounded;
    } cases[] = {
        {"well on the ledge", -0.3f, true},
        {"centre just past the edge, resting on the rim", 0.15f, true},
        {"almost off: the rim is too steep to stand on", 0.47f, false},
        {"off the edge", 0.8f, true},  // falls past it to the floor below
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        cc->transform().setPosition({2 - c.overhang, 1.2f + 0.02f, 0});
        cc->move({0, -0.2f, 0});
        if (c.overhang > 0.6f) {
            EXPECT_FALSE(cc->isGrounded());
            for (int i = 0; i < 10; ++i) cc->move({0, -0.1f, 0});
            EXPECT_NEAR(pos().y, 1.0f, 0.05f);
        }
        EXPECT_EQ(cc->isGrounded(), c.grounded);
    }

    // Walking off the low ledge keeps the feet on the ground (the step
    // offset reaches down to the floor), each frame a walk and the caller's
    // gravity; only the frame that rests on the rounded rim is too steep.
    cc->transform().setPosition({3, 1.22f, 0});
    cc->move({0, -0.05f, 0});
    int airborne = 0;
    for (int i = 0; i < 20; ++i) {
        cc->move({-0.1f, 0, 0});
        EXPECT_GT(pos().y, 0.99f) << i;
        cc->move({0, -0.1f, 0});
        airborne += !cc->isGrounded();
    }
    EXPECT_LE(airborne, 1);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(pos().y, 1.02f, 0.03f);
    world.destroy(ledge);
    frames(1);

    // A gentle slope is ground to stand on; a steep one is not, and the
    // capsule slides down it.
    struct Slope {
        const char* what;
        float degrees;
        bool grounded;
    } slopes[] = {{"20 degrees", 20, true}, {"60 degrees", 60, false}};
    for (auto& s : slopes) {
        SCOPED_TRACE(s.what);
        auto* ramp = box("Ramp", {0, 0, 0}, {20, 0.2f, 10});
        ramp->transform().setEulerAngles({0, 0, s.degrees});
        const float rad = glm::radians(s.degrees);
        ramp->transform().setPosition({2 + 10 * std::cos(rad), 10 * std::sin(rad), 0});
        frames(2);
        // Above the ramp's middle, dropped onto it.
        cc->transform().setPosition({2 + 5 * std::cos(rad), 10 * std::sin(rad) + 2.5f, 0});
        const float startY = pos().y;
        for (int i = 0; i < 30; ++i) cc->move({0, -0.2f, 0});
        EXPECT_EQ(cc->isGrounded(), s.grounded);
        if (!s.grounded) {
            EXPECT_LT(pos().y, startY - 4);
        }
        world.destroy(ramp);
        frames(1);
    }
}

}  // namespace
