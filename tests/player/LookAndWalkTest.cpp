#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioManager.h"
#include "core/Prefs.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "player/FixedTouchField.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"

namespace {

constexpr double kFrame = 1.0 / 60;

TEST(Look, StepArithmetic) {
    struct Case {
        eng::Vec2 from, drag;
        float saved;
        eng::Vec2 to;
    } cases[] = {
        {{0, 0}, {1, 0}, 0.5f, {0, 0.3f}},       // one pixel right at 0.5 turns 0.3 degrees
        {{0, 0}, {0, 1}, 0.5f, {-0.3f, 0}},      // dragging up looks up
        {{0, 10}, {-10, 0}, 0.5f, {0, 7}},       // left turns left
        {{0, 0}, {0, -1000}, 0.5f, {35, 0}},     // pitch held at the lowest view
        {{0, 0}, {0, 1000}, 0.5f, {-15, 0}},     // and at the highest
        {{0, 350}, {100, 0}, 0.5f, {0, 380}},    // yaw is not wrapped
        {{0, 0}, {11, 0}, 0.0f, {0, 0.055f}},    // sensitivity 0 still turns, at 0.1 / 1.1 of 1's rate
        {{0, 0}, {1, 0}, 1.0f, {0, 0.55f}},
    };
    for (auto c : cases) {
        eng::Vec2 got = SetCamControl::lookStep(c.from, c.drag, kFrame, c.saved, 30, -15, 35);
        EXPECT_NEAR(got.x, c.to.x, 1e-4) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(got.y, c.to.y, 1e-4) << c.drag.x << "," << c.drag.y;
    }
}

class LookWorld : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        Prefs::bind(world);
        Prefs::SAVESENDITIVITY = 0.5f;
        touch = world.createObject("Touch")->addComponent<FixedTouchField>();
        eng::GameObject* player = world.createObject("Player");
        pivot = world.createObject("Pivot", player);
        body = world.createObject("Body", player);
        cam = player->addComponent<SetCamControl>();
        cam->camTarget = &pivot->transform();
        cam->body = &body->transform();
        world.step(kFrame);
    }
    void press(eng::Vec2 at) {
        world.input().pointerDown(0, at);
        touch->onPointerDown({0, at, at, {0, 0}, nullptr});
    }
    eng::World world;
    FixedTouchField* touch = nullptr;
    SetCamControl* cam = nullptr;
    eng::GameObject* pivot = nullptr;
    eng::GameObject* body = nullptr;
};

TEST_F(LookWorld, DragTurnsThePivotAndTheBodyAndStopsWhenLifted) {
    EXPECT_EQ(cam->touchField.get(), touch) << "the look finds the touch area";
    press({600, 300});
    world.step(kFrame);
    world.input().pointerMove(0, {610, 320});
    world.step(kFrame);
    // 10 px right, 20 px up at 0.3 degrees a pixel.
    EXPECT_NEAR(cam->tempCamTarget.y, 3, 1e-3);
    EXPECT_NEAR(cam->tempCamTarget.x, -6, 1e-3);
    eng::Vec3 want = pivot->transform().rotation() * eng::kForward;
    eng::Vec3 expect = eng::eulerToQuat({-6, 3, 0}) * eng::kForward;
    EXPECT_NEAR(glm::length(want - expect), 0, 1e-4);
    EXPECT_NEAR(glm::length(body->transform().localRotation() * eng::kForward - eng::eulerToQuat({0, 3, 0}) * eng::kForward), 0,
                1e-4);

    world.step(kFrame);  // finger held still
    EXPECT_NEAR(cam->tempCamTarget.y, 3, 1e-3);
    touch->onPointerUp({});
    world.input().pointerUp(0);
    world.step(kFrame);
    EXPECT_EQ(touch->TouchDist, eng::Vec2(0, 0));
    EXPECT_NEAR(cam->tempCamTarget.y, 3, 1e-3);
}

TEST_F(LookWorld, FrozenWhileAPathCarriesThePlayer) {
    cam->tempCamTarget = {5, 40};
    cam->moveCamPath = true;
    press({100, 100});
    world.step(kFrame);
    world.input().pointerMove(0, {300, 100});
    world.step(kFrame);
    EXPECT_EQ(touch->TouchDist, eng::Vec2(200, 0)) << "drags are still measured";
    EXPECT_EQ(cam->tempCamTarget, eng::Vec2(5, 40));
}

TEST(Walk, PitchedPivotShortensTheWalkAndJumpNeedsGround) {
    // Looking 60 degrees down, forward input walks at half speed.
    eng::Quat q = eng::eulerToQuat({60, 0, 0});
    eng::Vec3 m = PlayerMovement::walkVector(0, 1, q * eng::kRight, q * eng::kForward);
    EXPECT_NEAR(m.z, 0.5f, 1e-5);
    EXPECT_EQ(m.y, 0.1f);
    eng::Quat yaw = eng::eulerToQuat({0, 90, 0});
    m = PlayerMovement::walkVector(1, 0, yaw * eng::kRight, yaw * eng::kForward);
    EXPECT_NEAR(m.x, 0, 1e-5);
    EXPECT_NEAR(m.z, -1, 1e-5) << "right of a pivot turned right is -Z";
    EXPECT_NEAR(PlayerMovement::jumpSpeed(2, -10), std::sqrt(40.0f), 1e-5);

    eng::World world;
    Prefs::bind(world);
    eng::GameObject* a = world.createObject("Audio");
    auto* src = world.createObject("Jump", a)->addComponent<eng::AudioSource>();
    src->playOnAwake = false;
    auto* audio = a->addComponent<AudioManager>();
    audio->sounds = {Sound("Jump", nullptr, false)};
    audio->audioSourceOncePlay = {src};
    auto* p = world.createObject("Player")->addComponent<PlayerMovement>();
    world.step(kFrame);
    p->isGrounded = false;
    p->velocity.y = -3;
    p->Jump();
    EXPECT_EQ(p->velocity.y, -3) << "no jump in the air";
    EXPECT_TRUE(audio->playedSounds().empty());
    p->isGrounded = true;
    p->Jump();
    EXPECT_NEAR(p->velocity.y, std::sqrt(40.0f), 1e-5);
    ASSERT_EQ(audio->playedSounds().size(), 1u);
    EXPECT_EQ(audio->playedSounds()[0], "Jump");
}

}  // namespace
