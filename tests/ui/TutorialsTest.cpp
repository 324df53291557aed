// The tutorial screen's timing on a small world: the automatic move to the
// second scene, the first scene's button after it, and the lamp that only
// blinks when the first scene is still up at the end of its hold.
#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/Light.h"
#include "platform/ui/Image.h"
#include "platform/physics/BoxCollider.h"
#include "ui/TutorialController.h"
#include "ui/TutorialTrailZone.h"
#include "ui/TutorialsUI.h"

namespace {

class Tutorials : public ::testing::Test {
protected:
    eng::World world;
    TutorialsUI* screen = nullptr;
    double t = 0;

    void SetUp() override {
        Prefs::bind(world);
        eng::GameObject* s = world.createObject("Tutorials");
        s->setActive(false);
        screen = s->addComponent<TutorialsUI>();
        screen->tuto1 = world.createObject("Tuto1", s);
        screen->tuto1->addComponent<eng::Image>()->color = eng::Color{0, 0, 0, 1};
        screen->tuto1->setActive(false);
        screen->tuto2 = world.createObject("Tuto2", s);
        screen->tuto2->addComponent<eng::Image>()->color = eng::Color{0, 0, 0, 0};
        screen->tuto2->setActive(false);
        screen->txtTuto = world.createObject("TxtTuto", s);
        screen->txtTuto->setActive(false);
        screen->lampScene1 = world.createObject("Lamp", screen->tuto1.get());
        screen->lightTuto = world.createObject("Light")->addComponent<eng::Light>();
        s->setActive(true);
    }
    void runTo(double until) {
        while (t + 1e-9 < until) {
            world.step(1.0 / 60);
            t += 1.0 / 60;
        }
    }
    // True if the lamp went dark at some frame up to `until`.
    bool lampBlinksUntil(double until) {
        bool dark = false;
        while (t + 1e-9 < until) {
            world.step(1.0 / 60);
            t += 1.0 / 60;
            dark = dark || !screen->lampScene1->activeSelf();
        }
        return dark;
    }
};

TEST_F(Tutorials, TheFirstScenesButtonAfterTheMoveRestartsTheSecondScene) {
    runTo(5.1);
    EXPECT_FALSE(screen->tuto1->activeSelf());
    EXPECT_TRUE(screen->tuto2->activeSelf());
    EXPECT_NEAR(screen->lightTuto->intensity, 0.1f, 1e-6);
    runTo(6.0);
    screen->NextScene1();
    // Left alone, the text would show at 7.2 s; restarted at 6 s it shows 2.2 s later.
    runTo(7.6);
    EXPECT_FALSE(screen->txtTuto->activeSelf());
    runTo(8.3);
    EXPECT_TRUE(screen->txtTuto->activeSelf());
}

TEST_F(Tutorials, TheLampBlinksOnlyIfTheFirstSceneLastsItsHold) {
    runTo(3.0);
    EXPECT_FALSE(lampBlinksUntil(3.05));
    EXPECT_TRUE(lampBlinksUntil(4.0));
}

TEST_F(Tutorials, NoBlinkWhenTheButtonCameFirst) {
    runTo(1.0);
    screen->NextScene1();
    EXPECT_FALSE(lampBlinksUntil(5.0));
}

// Only the player moves the trail, and each step of it only once: a bird or
// the drone walking through, or the player coming back, leaves it where it is.
TEST(TutorialTrail, OnlyThePlayerMovesItAndEachStepOnce) {
    struct Case {
        const char* tag;
        int entries;
        int32_t shown;
    };
    const Case cases[] = {{"Player", 1, 1}, {"Player", 3, 1}, {"Enemy", 1, 0}, {"Drone", 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " x" + std::to_string(c.entries));
        eng::World world;
        eng::GameObject* root = world.createObject("Tutorial");
        auto* trail = root->addComponent<TutorialController>();
        for (int i = 0; i < 3; ++i) {
            eng::GameObject* m = world.createObject("FootBlood" + std::to_string(i));
            m->setActive(i == 0);
            trail->footBloodPre.emplace_back(m);
        }
        eng::GameObject* z = world.createObject("TrailStep0");
        auto* zone = z->addComponent<TutorialTrailZone>();
        eng::PersistentCall call;
        call.target = root;
        call.component = "TutorialController";
        call.method = "SetTutorials";
        zone->onPlayerEnter.push_back(call);
        eng::GameObject* by = world.createObject("By");
        by->setTag(c.tag);
        auto* col = by->addComponent<eng::BoxCollider>();
        for (int i = 0; i < c.entries; ++i)
            if (z->activeSelf()) zone->onTriggerEnter(*col);
        EXPECT_EQ(trail->vtTutorial, c.shown);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(trail->footBloodPre[i]->activeSelf(), i == c.shown) << i;
    }
}

}  // namespace
