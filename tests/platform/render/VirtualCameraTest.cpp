// The camera brain following virtual cameras, headless.
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/VirtualCamera.h"

namespace {

using namespace eng;

// Steps a headless World by hand at 1/60 second a frame and checks which virtual camera the brain
// picks, and what pose and field of view the real camera then has. The fixture builds one filming
// object and two virtual cameras, both switched off, so each camera test decides the order of
// activation itself. Changes made between steps are read back after the next world.step, and a
// blend time is set before the activation it should govern. The filter test at the end uses a
// world of its own.
class VirtualCameraTest : public ::testing::Test {
protected:
    VirtualCameraTest() {
        camObj = world.createObject("Main Camera");
        camObj->setTag("MainCamera");
        cam = camObj->addComponent<Camera>();
        brain = camObj->addComponent<CameraBrain>();
        a = makeVcam("A", {0, 1, -10}, 60);
        b = makeVcam("B", {10, 1, -10}, 40);
        a->gameObject().setActive(false);
        b->gameObject().setActive(false);
    }
    VirtualCamera* makeVcam(const char* name, Vec3 pos, float fov) {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(pos);
        auto* v = o->addComponent<VirtualCamera>();
        v->fieldOfView = fov;
        return v;
    }
    void seconds(double s) {
        // Rounds to the nearest whole frame, so a product that lands just under an integer does
        // not lose a step: 1.1 s gives 66 frames, 7.5 s gives 450.
        for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) world.step(1.0 / 60);
    }
    Vec3 camPos() const { return camObj->transform().position(); }

    World world;
    GameObject* camObj;
    Camera* cam;
    CameraBrain* brain;
    VirtualCamera* a;
    VirtualCamera* b;
};

TEST_F(VirtualCameraTest, TheMostRecentlyActivatedLiveCameraWins) {
    a->gameObject().setActive(true);
    world.step(1.0 / 60);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    b->gameObject().setActive(true);
    world.step(1.0 / 60);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    // Activating A again puts it on top although B is still live.
    a->gameObject().setActive(false);
    a->gameObject().setActive(true);
    world.step(1.0 / 60);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    a->gameObject().setActive(false);
    world.step(1.0 / 60);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    // A higher priority beats a later activation.
    a->priority = 20;
    a->gameObject().setActive(true);
    // B is switched on last here, so by recency alone it would win; A's priority of 20 has to
    // override that.
    b->gameObject().setActive(false);
    b->gameObject().setActive(true);
    world.step(1.0 / 60);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
}

TEST_F(VirtualCameraTest, TheFirstCameraAndZeroBlendTimeCut) {
    brain->defaultBlendTime = 5;
    a->gameObject().setActive(true);
    world.step(1.0 / 60);
    // Nothing was filmed before: the first camera is taken at once.
    EXPECT_FLOAT_EQ(camPos().x, 0);
    EXPECT_FALSE(brain->isBlending());
    brain->defaultBlendTime = 0;
    b->gameObject().setActive(true);
    world.step(1.0 / 60);
    EXPECT_FLOAT_EQ(camPos().x, 10);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    EXPECT_FALSE(brain->isBlending());
}

TEST_F(VirtualCameraTest, BlendsEaseInAndOutOverTheDefaultBlendTime) {
    struct Case {
        float blendTime;
        double after;      // seconds after the switch frame
        float fraction;    // of the way from A to B
    };
    // The fractions follow 3t² - 2t³ with t = after / blendTime. For 1 s of 4, t is 0.25 and
    // 0.1875 - 0.03125 gives 0.15625; at 0.75 it gives 0.84375. The last row waits twice the blend
    // time and must stay at the end pose.
    const Case cases[] = {
        {2, 0, 0}, {2, 1, 0.5f}, {2, 2, 1}, {4, 1, 0.15625f}, {4, 3, 0.84375f}, {15, 7.5, 0.5f}, {15, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "blend " << c.blendTime << " after " << c.after);
        // A zero blend time makes the return to A a cut, so each round starts from A's exact pose
        // whatever the previous blend left; the ASSERT below guards that.
        brain->defaultBlendTime = 0;
        b->gameObject().setActive(false);
        a->gameObject().setActive(true);
        world.step(1.0 / 60);
        ASSERT_FLOAT_EQ(camPos().x, 0);
        brain->defaultBlendTime = c.blendTime;
        b->gameObject().setActive(true);
        world.step(1.0 / 60);  // the switch frame shows the old pose
        seconds(c.after);
        EXPECT_NEAR(camPos().x, 10 * c.fraction, 0.02);
        EXPECT_NEAR(cam->fieldOfView, 60 + (40 - 60) * c.fraction, 0.05);
        EXPECT_EQ(brain->isBlending(), c.fraction < 1);
        a->gameObject().setActive(false);
    }
}

TEST_F(VirtualCameraTest, ASwitchDuringABlendStartsFromThePoseReached) {
    brain->defaultBlendTime = 0;
    a->gameObject().setActive(true);
    world.step(1.0 / 60);
    brain->defaultBlendTime = 2;
    b->gameObject().setActive(true);
    world.step(1.0 / 60);
    seconds(1);
    const Vec3 mid = camPos();
    ASSERT_NEAR(mid.x, 5, 0.02);
    // Back to A: no jump, then a full new blend from the midpoint.
    b->gameObject().setActive(false);
    world.step(1.0 / 60);
    EXPECT_NEAR(camPos().x, mid.x, 0.01);
    seconds(1);
    // Half of a fresh 2 s blend from x = 5 to 0 leaves 2.5. Running the old blend backwards would
    // already have reached 0 by now.
    EXPECT_NEAR(camPos().x, mid.x * 0.5f, 0.05);
    seconds(1);
    EXPECT_NEAR(camPos().x, 0, 1e-4);
}

TEST_F(VirtualCameraTest, FollowsAMovingCameraAndStaysPutWithNone) {
    brain->defaultBlendTime = 0;
    a->gameObject().setActive(true);
    world.step(1.0 / 60);
    a->transform().setPosition({3, 2, 1});
    a->transform().setEulerAngles({10, 90, 0});
    world.step(1.0 / 60);
    EXPECT_NEAR(glm::distance(camPos(), Vec3(3, 2, 1)), 0, 1e-5);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(camObj->transform().rotation(), eulerToQuat({10, 90, 0}))), 1, 1e-5);
    a->gameObject().setActive(false);
    world.step(1.0 / 60);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    EXPECT_NEAR(glm::distance(camPos(), Vec3(3, 2, 1)), 0, 1e-5);
}

TEST_F(VirtualCameraTest, BlendsRunOnGameTimeAndLookAtTurnsTheCamera) {
    brain->defaultBlendTime = 0;
    a->gameObject().setActive(true);
    world.step(1.0 / 60);
    brain->defaultBlendTime = 1;
    world.time().timeScale = 0;
    b->gameObject().setActive(true);
    // These 120 frames outlast the 1 s blend, yet with a time scale of 0 it must make no progress.
    seconds(2);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_NEAR(camPos().x, 0, 1e-4);
    world.time().timeScale = 1;
    // 66 frames, a small margin over the 60 that the blend needs.
    seconds(1.1);
    EXPECT_FALSE(brain->isBlending());

    GameObject* target = world.createObject("Target");
    // B stands at (10, 1, -10), so the target lies straight along +z from it.
    target->transform().setPosition({10, 1, 0});
    b->lookAt = &target->transform();
    world.step(1.0 / 60);
    EXPECT_NEAR(glm::dot(camObj->transform().forward(), Vec3(0, 0, 1)), 1, 1e-4);
}

TEST(CameraFilterTest, PassesFollowTheFiltersEnabledFlags) {
    World world;
    GameObject* o = world.createObject("Main Camera");
    Camera* cam = o->addComponent<Camera>();
    auto* led = o->addComponent<LedTvFilter>();
    auto* night = o->addComponent<NightVisionFilter>();
    // Reused by each case, so postPassesFor has to replace old contents, not append; the last case
    // expects it emptied.
    std::vector<PostPass> passes;
    struct Case {
        bool led, night, objectActive;
        std::vector<PostPass> expected;
    };
    const Case cases[] = {
        {false, false, true, {}},
        {true, false, true, {PostPass::LedTv}},
        {false, true, true, {PostPass::NightVision}},
        {true, true, true, {PostPass::LedTv, PostPass::NightVision}},
        {true, true, false, {}},
    };
    for (const Case& c : cases) {
        led->setEnabled(c.led);
        night->setEnabled(c.night);
        o->setActive(c.objectActive);
        postPassesFor(*cam, passes);
        EXPECT_EQ(passes, c.expected) << c.led << c.night << c.objectActive;
    }
}

}  // namespace
