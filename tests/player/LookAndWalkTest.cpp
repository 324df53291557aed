/*
 * Checks looking and walking from the bare arithmetic up to a stepped world. The static functions
 * lookStep, walkVector and jumpSpeed are tried with plain numbers; then a drag travels from the
 * input through the touch area into tempCamTarget, and on to the pivot and the body, while keys
 * move a player standing on a physics floor. Prefs is static, so the tests that step a world bind
 * it to their own world before they add components.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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
        // from and to hold pitch in x and yaw in y, in degrees; drag is in pixels with y up. At
        // this frame time the rows fit 0.05 + 0.5 * saved degrees a pixel: 0.05 at 0, 0.3 at 0.5
        // and 0.55 at 1.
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
        {{0, 0}, {11, 0}, 0.0f, {0, 0.55f}},     // sensitivity 0 still turns: 11 px at 0 as far as 1 px at 1
        {{0, 0}, {1, 0}, 1.0f, {0, 0.55f}},
    };
    for (auto c : cases) {
        // The last two arguments are the pitch limits: 1000 px down asks for 300 degrees and gets
        // 35.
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
        // Pins the look at 0.3 degrees a pixel, which the expected angles rest on; the value is
        // static and could otherwise come from an earlier test.
        Prefs::SAVESENDITIVITY = 0.5f;
        touch = world.createObject("Touch")->addComponent<FixedTouchField>();
        eng::GameObject* player = world.createObject("Player");
        pivot = world.createObject("Pivot", player);
        body = world.createObject("Body", player);
        // touchField is not set here: the look has to find the touch area itself.
        cam = player->addComponent<SetCamControl>();
        cam->camTarget = &pivot->transform();
        cam->body = &body->transform();
        world.step(kFrame);
    }
    // The touch area is told of the press directly, as no UI routes it here. Both calls use
    // pointer 0, so a later pointerMove(0, ...) belongs to the same finger.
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
    // This step takes in the press point, so the next one sees a move of (610, 320) - (600, 300) =
    // (10, 20).
    world.step(kFrame);
    world.input().pointerMove(0, {610, 320});
    world.step(kFrame);
    // 10 px right, 20 px up at 0.3 degrees a pixel.
    EXPECT_NEAR(cam->tempCamTarget.y, 3, 1e-3);
    EXPECT_NEAR(cam->tempCamTarget.x, -6, 1e-3);
    // Compares where the rotations point, not the quaternions themselves, since q and -q are the
    // same rotation.
    eng::Vec3 want = pivot->transform().rotation() * eng::kForward;
    eng::Vec3 expect = eng::eulerToQuat({-6, 3, 0}) * eng::kForward;
    EXPECT_NEAR(glm::length(want - expect), 0, 1e-4);
    // The body takes only the yaw and stays upright, although the pivot has pitched by -6.
    EXPECT_NEAR(glm::length(body->transform().localRotation() * eng::kForward - eng::eulerToQuat({0, 3, 0}) * eng::kForward), 0,
                1e-4);

    // TouchDist is the move since the last frame, not since the press; otherwise the yaw would
    // grow to 6 here.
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
    // At 0.3 degrees a pixel these 200 px would add 60 degrees of yaw if the look were not frozen.
    EXPECT_EQ(touch->TouchDist, eng::Vec2(200, 0)) << "drags are still measured";
    EXPECT_EQ(cam->tempCamTarget, eng::Vec2(5, 40));
}

TEST(Walk, PitchedPivotShortensTheWalkAndJumpNeedsGround) {
    // Looking 60 degrees down, forward input walks at half speed.
    eng::Quat q = eng::eulerToQuat({60, 0, 0});
    // The view's forward is about (0, -0.866, 0.5): its z is used without stretching it back to
    // full length, and its y gives way to a fixed 0.1.
    eng::Vec3 m = PlayerMovement::walkVector(0, 1, q * eng::kRight, q * eng::kForward);
    EXPECT_NEAR(m.z, 0.5f, 1e-5);
    EXPECT_EQ(m.y, 0.1f);
    eng::Quat yaw = eng::eulerToQuat({0, 90, 0});
    m = PlayerMovement::walkVector(1, 0, yaw * eng::kRight, yaw * eng::kForward);
    EXPECT_NEAR(m.x, 0, 1e-5);
    EXPECT_NEAR(m.z, -1, 1e-5) << "right of a pivot turned right is -Z";
    // From v * v = 2 * g * h: sqrt(2 * 10 * 2) = sqrt(40), about 6.32.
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
    // Set by hand, and Jump is called with no step in between, so no ground check can overwrite
    // it.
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


#include "platform/physics/BoxCollider.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// A floor and a player standing on it: controller, ground check at the feet
// on its own layer so the sphere only finds the floor.
class WalkWorld : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        Prefs::bind(world);
        eng::PhysicsWorld::of(world);
        eng::GameObject* floor = world.createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<eng::BoxCollider>()->size = {100, 1, 100};
        eng::GameObject* root = world.createObject("Player");
        root->setLayer(8);
        // Half of height 2 puts the soles at 0.05. The ground check sits there too, and its reach
        // of 0.2 goes down to -0.15, past the floor's top at 0.
        root->transform().setPosition({0, 1.05f, 0});
        auto* cc = root->addComponent<eng::CharacterController>();
        cc->height = 2;
        cc->radius = 0.4f;
        pivot = world.createObject("Pivot", root);
        pivot->transform().setLocalPosition({0, 0.6f, 0});
        eng::GameObject* feet = world.createObject("GroundCheck", root);
        feet->transform().setLocalPosition({0, -1, 0});
        p = root->addComponent<PlayerMovement>();
        p->controller = cc;
        p->camTarget = pivot;
        p->groundCheck = &feet->transform();
        p->distance = 0.2f;
        p->groundLayer = eng::layerBit(0);
        // Half a second to settle, so that the tests start with isGrounded true.
        frames(30);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    // The key is down for one step, and that step has run when this returns, so callers can read
    // the new speed or mode at once.
    void tap(eng::Key k) {
        world.input().pressKey(k);
        world.step(kFrame);
        world.input().releaseKey(k);
    }
    eng::World world;
    PlayerMovement* p = nullptr;
    eng::GameObject* pivot = nullptr;
};

TEST_F(WalkWorld, KeyboardModeWalksAlongThePivotAtSpeed) {
    ASSERT_TRUE(p->isGrounded);
    ASSERT_TRUE(p->canMove);
    world.input().pressKey(eng::Key::W);
    frames(30);
    EXPECT_NEAR(p->transform().position().z, 0, 1e-3) << "arrow keys do nothing before Z";
    tap(eng::Key::Z);
    EXPECT_TRUE(p->editor);
    const float z0 = p->transform().position().z;
    frames(60);
    // 60 steps of 15 / 60 = 0.25 each; the slack of 0.6 is a little over two steps.
    EXPECT_NEAR(p->transform().position().z - z0, 15, 0.6) << "15 units a second straight ahead";
    world.input().releaseKey(eng::Key::W);

    // A yaw of 90 turns forward from +Z to +X, so 30 steps of 0.25 give 7.5 along x.
    pivot->transform().setEulerAngles({0, 90, 0});
    world.input().pressKey(eng::Key::W);
    const float x0 = p->transform().position().x;
    frames(30);
    world.input().releaseKey(eng::Key::W);
    EXPECT_NEAR(p->transform().position().x - x0, 7.5, 0.6) << "forward follows the pivot's yaw";
    EXPECT_TRUE(p->editor) << "keyboard mode stays on";
}

// An ending freezes the stick (switched off) and the lift takes it away
// (hidden); either way the keys, which stand in for it, stop walking too.
TEST_F(WalkWorld, KeysStopWhileTheStickIsFrozenOrTakenAway) {
    eng::GameObject* stickObject = world.createObject("Joystick");
    auto* stick = stickObject->addComponent<eng::FloatingJoystick>();
    p->joystick = stick;
    tap(eng::Key::Z);
    struct Case {
        const char* what;
        std::function<void(bool)> off;
    } cases[] = {
        {"stick switched off", [&](bool off) { stick->setEnabled(!off); }},
        {"stick hidden", [&](bool off) { stickObject->setActive(!off); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.off(true);
        world.input().pressKey(eng::Key::W);
        // Read while the stick is off and used twice: z must hold it for 30 steps, then pass it by
        // more than 5 of the possible 7.5.
        const float z0 = p->transform().position().z;
        frames(30);
        EXPECT_NEAR(p->transform().position().z, z0, 1e-3);
        c.off(false);
        frames(30);
        world.input().releaseKey(eng::Key::W);
        EXPECT_GT(p->transform().position().z - z0, 5) << "walks again once the stick is back";
    }
}

TEST_F(WalkWorld, JumpsOnlyFromTheGroundAndLandsAgain) {
    const float y0 = p->transform().position().y;
    tap(eng::Key::Space);
    EXPECT_GT(p->velocity.y, 5);
    frames(20);
    EXPECT_FALSE(p->isGrounded);
    const float vy = p->velocity.y;
    tap(eng::Key::Space);  // in the air: nothing
    // Gravity has had another step, so the speed must have dropped; a second jump would lift it
    // back to about 6.3.
    EXPECT_LT(p->velocity.y, vy);
    EXPECT_GT(p->transform().position().y, y0 + 1);
    frames(120);
    EXPECT_TRUE(p->isGrounded);
    EXPECT_NEAR(p->transform().position().y, y0, 0.1);
    EXPECT_LT(p->velocity.y, 0) << "the landing speed is kept while grounded";
}

TEST_F(WalkWorld, WithoutControlThePlayerStillFallsAndKeepsItsLastGroundState) {
    // isGrounded is true from the settling in SetUp, and the ground check does not run without
    // canMove, so it stays true even at height 6.
    p->canMove = false;
    p->transform().setPosition({0, 6, 0});
    frames(2);
    EXPECT_TRUE(p->isGrounded) << "not tested again while control is off";
    tap(eng::Key::Space);
    EXPECT_GT(p->velocity.y, 5) << "the stale ground state still lets it jump";
    p->canMove = true;
    // The ground check runs again from here, so the result is fresh; 200 steps, over three
    // seconds, leave time for the jump and the fall.
    frames(200);
    EXPECT_TRUE(p->isGrounded);
    EXPECT_NEAR(p->transform().position().y, 1.05, 0.1);
}

}  // namespace

#include "core/GameController.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

TEST(PlayerScenario, GotoAndLookSetUpThePlayer) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::World world;
    Prefs::bind(world);
    auto* gc = world.createObject("Game")->addComponent<GameController>();
    eng::GameObject* root = world.createObject("Player");
    eng::GameObject* pivot = world.createObject("Pivot", root);
    auto* p = root->addComponent<PlayerMovement>();
    auto* cam = root->addComponent<SetCamControl>();
    cam->camTarget = &pivot->transform();
    p->setCamControl = cam;
    // There is no floor in this world, so gravity would pull the player off the expected height
    // during the wait.
    p->gravity = 0;
    gc->playerMovement = p;
    eng::GameObject* mark = world.createObject("Mark");
    mark->transform().setPosition({4, 0, -2});

    eng::ScenarioRunner runner(world);
    eng::ScenarioStatus st = runner.runText("goto Mark\nlook 20 -45\nwait 1\n", "conveniences");
    EXPECT_EQ(st.code, eng::ScenarioStatus::Ok) << st.message;
    // walkVector's lift of 0.1 at speed 15 over the one second waited gives the 1.5 upwards.
    EXPECT_NEAR(glm::length(root->transform().position() - eng::Vec3(4, 0.1f * 15 * 1, -2)), 0, 0.2)
        << "placed at the mark (the walk vector's small lift aside)";
    // The yaw is kept as given, -45 and not 315, and the wait leaves it alone.
    EXPECT_EQ(cam->tempCamTarget, eng::Vec2(20, -45));

    // A well-formed command whose object does not exist is Failed; one whose arguments cannot be
    // read is Bad.
    EXPECT_EQ(runner.runText("goto Nowhere\n", "missing").code, eng::ScenarioStatus::Failed);
    EXPECT_EQ(runner.runText("look up\n", "bad").code, eng::ScenarioStatus::Bad);
}

}  // namespace
