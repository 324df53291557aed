// The in-game screen's enable and disable steps on a small world: the level
// events, the mission panel, and what closing the screen removes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/Prefs.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/analytics/Analytics.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/Light.h"
#include "platform/scene/FieldCodec.h"
#include "platform/ui/Image.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/Text.h"
#include "ui/GamePlayUI.h"

namespace {

// Builds a small world by hand: two managers on one object, and the screen on another that stays
// inactive. A test fills in the fields and Prefs its case depends on, activates the screen to run
// its enable steps, steps the world at a fixed rate so that delays can be counted in frames, then
// reads the widgets, Prefs or analytics. Deactivating the screen runs the closing steps, so one
// test can open and close it several times.
class GamePlay : public ::testing::Test {
protected:
    // The pointers below refer to objects and components made through this world; the fixture
    // never deletes them.
    eng::World world;
    GameManager* gm = nullptr;
    GameController* gc = nullptr;
    GamePlayUI* screen = nullptr;

    void SetUp() override {
        Prefs::bind(world);
        eng::GameObject* m = world.createObject("Managers");
        gm = m->addComponent<GameManager>();
        // Rows 0 and 1 have a condition of 2, row 2 has 0, which is the difference the mission
        // panel test looks at. The two location values are used as indices into theNumberOfItems.
        for (int i = 0; i < 3; ++i) {
            Map row;
            row.name = "Map" + std::to_string(i + 1);
            row.condition1 = i == 2 ? 0 : 2;
            row.locationItem = 4;
            row.locationItem2 = 1;
            gm->map.push_back(row);
        }
        gc = m->addComponent<GameController>();
        // Must be longer than the largest location value above, 4, because tests write to entries
        // 4 and 1 directly.
        gc->theNumberOfItems.resize(9);
        eng::GameObject* s = world.createObject("GamePlay");
        // Inactive before the component goes on, so that the light, colours and panel below are in
        // place before a test's setActive(true) runs the enable steps.
        s->setActive(false);
        screen = s->addComponent<GamePlayUI>();
        screen->light = world.createObject("SceneLight")->addComponent<eng::Light>();
        screen->colors.assign(8, eng::Color::white());
        screen->rotationLight.assign(8, eng::Vec3{45, 0, 0});
        screen->itemPickUpRight = world.createObject("ItemPickUpRight", s);
        world.step(1.0 / 60);
    }

    // Names come back in logging order, so one comparison with an expected list checks which
    // events were sent, how many and in what sequence.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (auto& e : eng::Analytics::of(world).events()) out.push_back(e.name);
        return out;
    }
};

// The start event is logged only when LEVEL_START equals numLevel, and LEVEL_START then goes up by
// one; the play event is logged on each enable. Names count from one, so numLevel 1 gives 002.
// With numLevel 1 and LEVEL_START 0 the two differ: only PLAY_LEVEL_002 appears and LEVEL_START
// stays 0.
TEST_F(GamePlay, LevelEventsOnEnable) {
    struct Case {
        int numLevel;
        int levelStartBefore;
        std::vector<std::string> logged;
        int levelStartAfter;
    };
    const Case cases[] = {
        {0, 0, {"START_LEVEL_001", "PLAY_LEVEL_001"}, 1},
        {0, 1, {"PLAY_LEVEL_001"}, 1},  // a revive or a replay of the first map
        {1, 1, {"START_LEVEL_002", "PLAY_LEVEL_002"}, 2},
        {2, 2, {"START_LEVEL_003", "PLAY_LEVEL_003"}, 3},
        {2, 3, {"PLAY_LEVEL_003"}, 3},  // every map reported: never again
        {1, 0, {"PLAY_LEVEL_002"}, 0},  // a later map first: the start events keep map order
    };
    for (const Case& c : cases) {
        // The cases share one world, so events of the previous case have to go before the lists
        // are compared.
        eng::Analytics::of(world).clear();
        Prefs::LEVEL_START = c.levelStartBefore;
        gc->numLevel = c.numLevel;
        screen->gameObject().setActive(true);
        EXPECT_EQ(events(), c.logged) << "map " << c.numLevel << " LEVEL_START " << c.levelStartBefore;
        EXPECT_EQ(Prefs::LEVEL_START, c.levelStartAfter);
        // Without this the next setActive(true) would change nothing, and the enable steps would
        // not run for the following case.
        screen->gameObject().setActive(false);
    }
}

TEST_F(GamePlay, MissionPanelFollowsTheRowsCondition) {
    for (int level : {0, 2}) {
        gc->numLevel = level;
        screen->gameObject().setActive(true);
        // Half of the 0.1 s delay, so the check has not run yet on either map.
        world.step(0.05);
        EXPECT_TRUE(screen->itemPickUpRight->activeSelf()) << "shown until the 0.1 s check";
        // Eight frames add about 0.13 s to the 0.05 s above, which takes the total to about 0.18
        // s, past the check.
        for (int i = 0; i < 8; ++i) world.step(1.0 / 60);
        EXPECT_EQ(screen->itemPickUpRight->activeSelf(), level == 0) << "map " << level;
        screen->gameObject().setActive(false);
    }
}

TEST_F(GamePlay, HintOnTheFirstMapGoesAtTheFirstTouch) {
    eng::GameObject* hint = world.createObject("Hint", &screen->gameObject());
    screen->popupTutorials = hint;
    // The two halves of this test differ in Prefs::LEVEL; numLevel is left alone throughout.
    Prefs::LEVEL = 0;
    screen->gameObject().setActive(true);
    EXPECT_TRUE(hint->activeSelf());
    // A frame without a touch comes first, to show that the touch removes the hint and not merely
    // the passing of a frame.
    world.step(1.0 / 60);
    EXPECT_TRUE(hint->activeSelf());
    world.input().pointerDown(0, {900, 300});
    world.step(1.0 / 60);
    EXPECT_FALSE(hint->activeSelf());
    screen->gameObject().setActive(false);

    Prefs::LEVEL = 1;
    hint->setActive(true);
    screen->clickTutorial = false;
    // No frame is stepped between this and the check, so the hint has to be dismissed by the
    // enable steps themselves, not by the pointer that is still down.
    screen->gameObject().setActive(true);
    EXPECT_FALSE(hint->activeSelf()) << "past the first map the hint is dismissed at once";
}

TEST_F(GamePlay, ClosingRemovesPlayerAndDroneAndBatteriesAndTheDroneLook) {
    eng::GameObject* drone = world.createObject("Drone");
    gc->droneObject = drone;
    eng::GameObject* overlay = world.createObject("DroneControl");
    gc->droneControl = overlay;
    // The filters sit on the main camera, which outlives the screen.
    eng::GameObject* camera = world.createObject("MainCamera");
    gc->tvLedFilter = camera->addComponent<eng::LedTvFilter>();
    gc->nightVisionFilter = camera->addComponent<eng::NightVisionFilter>();
    // A nonzero start, so that the 0 expected after closing shows a reset and not just a default
    // value.
    Prefs::SAVE_DRONECONTROL = 2;
    screen->gameObject().setActive(true);
    // Switched on after the screen has opened, so only the closing steps can account for their
    // being off later. The camera is not a child of the screen, so deactivating the screen does
    // not reach them by itself.
    gc->tvLedFilter->setEnabled(true);  // as the drone switch leaves them
    gc->nightVisionFilter->setEnabled(true);
    screen->gameObject().setActive(false);
    world.step(1.0 / 60);
    EXPECT_FALSE(gc->droneObject) << "destroyed at the end of the frame";
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(Prefs::SAVE_DRONECONTROL, 0);
    EXPECT_FALSE(gc->tvLedFilter->enabled());
    EXPECT_FALSE(gc->nightVisionFilter->enabled());
    EXPECT_TRUE(camera->activeSelf());

    // A scene without the filters closes the screen all the same.
    gc->tvLedFilter = nullptr;
    gc->nightVisionFilter = nullptr;
    // The drone is gone by now too, so this round opens and closes with neither a drone nor
    // filters to put away.
    screen->gameObject().setActive(true);
    screen->gameObject().setActive(false);
    EXPECT_EQ(Prefs::SAVE_DRONECONTROL, 0);
}

// The counter shows the number of the row's first item, entry 4, while that item's quantityToReach
// is above zero, and otherwise that of the second, entry 1. Here it reads 2 while the quantity is
// 1, and 5 once it is 0.
TEST_F(GamePlay, MissionCounterSwitchesToTheSecondItemWhenTheFirstNeedsNoMore) {
    eng::GameObject* t = world.createObject("Count", &screen->gameObject());
    screen->textItemPickupRight = t->addComponent<eng::Text>();
    gc->numLevel = 0;
    gc->theNumberOfItems[4].number = 2;
    gc->theNumberOfItems[4].quantityToReach = 1;
    gc->theNumberOfItems[1].number = 5;
    screen->gameObject().setActive(true);
    // This variant refreshes the text within the call, so no frame is stepped before the check;
    // UpdateItemRight below does it after a delay.
    screen->UpdateItemRight0s(4);
    EXPECT_EQ(screen->textItemPickupRight->text, "2");
    gc->theNumberOfItems[4].quantityToReach = 0;
    screen->UpdateItemRight(4);
    // 119 frames are about 1.98 s, just short of the delay; the three that follow bring it to
    // about 2.03 s.
    for (int i = 0; i < 119; ++i) world.step(1.0 / 60);
    EXPECT_EQ(screen->textItemPickupRight->text, "2") << "the refresh waits 2 s";
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
    EXPECT_EQ(screen->textItemPickupRight->text, "5");
}

}  // namespace

namespace {

TEST_F(GamePlay, PickUpShakesTheMissionIconAboutItsOwnSize) {
    eng::GameObject* icon = world.createObject("Icon", &screen->gameObject());
    screen->imgItemPickupRight = icon->addComponent<eng::Image>();
    const eng::Vec3 own(0.8f, 0.8f, 0.8f);
    // A scale other than 1 tells a shake about the icon's own size from one that assumes unit
    // scale.
    icon->transform().setLocalScale(own);
    gc->numLevel = 0;
    gc->theNumberOfItems[4].quantityToReach = 1;  // no switch to the second item
    screen->gameObject().setActive(true);

    screen->UpdateItemRight0s(4);
    std::vector<float> offsets;  // how far the scale is from its own, frame by frame
    for (int f = 0; f < 30; ++f) {
        world.step(1.0 / 60);
        offsets.push_back(glm::length(icon->transform().localScale() - own));
    }
    const float most = *std::max_element(offsets.begin(), offsets.end());
    EXPECT_LE(most, 0.5f + 1e-4f) << "strength 0.5";
    EXPECT_GT(most, 0.25f);
    // Peaks over six frames are compared rather than single frames, since a shake can pass close
    // to its rest value at any moment.
    EXPECT_LT(*std::max_element(offsets.end() - 6, offsets.end()), *std::max_element(offsets.begin(), offsets.begin() + 6))
        << "it fades out";
    // The 30 frames above make up the whole 0.5 s. The comparison is exact, so the shake must end
    // by restoring the starting scale, not merely come near it.
    EXPECT_EQ(icon->transform().localScale(), own) << "back at its own size after 0.5 s";

    // A second pick-up while the first still shakes starts again from the
    // icon's own size, not from wherever the shake had got to.
    screen->UpdateItemRight0s(4);
    // Seven frames are about 0.12 s, well inside the first shake.
    for (int f = 0; f < 7; ++f) world.step(1.0 / 60);
    screen->UpdateItemRight0s(4);
    // Checked before any frame runs: the restart itself must restore the scale. If it took the
    // current scale as its base, the icon would settle at a wrong size, and repeated pick-ups
    // would make it drift.
    EXPECT_EQ(icon->transform().localScale(), own);
    for (int f = 0; f < 31; ++f) world.step(1.0 / 60);
    EXPECT_EQ(icon->transform().localScale(), own);
    // Neither the finished shakes nor the one that was replaced may leave a tween running.
    EXPECT_EQ(world.tweens().activeCount(), 0u);
}

// Follows a call from its JSON form through the field codec into a PersistentCall and on to
// UpdateTextSpeech. The first string shows at once and the second replaces it after the delay;
// when the second is absent from the data, the first stays up.
TEST_F(GamePlay, SpeechTakesBothItsStringsFromSceneData) {
    eng::GameObject* panel = world.createObject("Speech", &screen->gameObject());
    screen->panelTextConditions = panel;
    screen->textConditions = world.createObject("Line", panel)->addComponent<eng::Text>();
    screen->gameObject().setActive(true);

    struct Case {
        const char* call;
        std::string first, second;
    } cases[] = {
        {R"({"target": "GamePlay", "component": "GamePlayUI", "method": "UpdateTextSpeech", "argKind": "TwoStrings",
             "stringArgument": "Find the key", "stringArgument2": "Then the door"})",
         "Find the key", "Then the door"},
        {R"({"target": "GamePlay", "component": "GamePlayUI", "method": "UpdateTextSpeech", "argKind": "TwoStrings",
             "stringArgument": "Only this"})",
         "Only this", "Only this"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::vector<eng::PersistentCall> calls(1);
        // Turns the target name in the JSON into an object of this world, so that name must match
        // the one SetUp gave the screen.
        eng::WorldFieldResolver resolver(world);
        std::string where, error;
        ASSERT_TRUE(eng::FieldCodec::fromJson(nlohmann::json::parse(c.call), &calls[0],
                                              eng::FieldTypeOf<eng::PersistentCall>::get(), resolver, where, error))
            << where << ": " << error;
        // Cleared just before the call, so that an empty log afterwards speaks for this call
        // alone.
        eng::Log::clear();
        eng::invokePersistentCalls(calls, "test");
        EXPECT_TRUE(eng::Log::lines().empty()) << "the call reaches the operation";
        EXPECT_EQ(screen->textConditions->text, c.first);
        // 310 frames are about 5.17 s, still before the follow-up; ten more reach about 5.33 s.
        for (int f = 0; f < 310; ++f) world.step(1.0 / 60);
        EXPECT_EQ(screen->textConditions->text, c.first) << "the follow-up waits 5.3 s";
        for (int f = 0; f < 10; ++f) world.step(1.0 / 60);
        EXPECT_EQ(screen->textConditions->text, c.second);
    }
}

}  // namespace

namespace {

// Two toys picked up a second apart: each icon flies all the way to its own
// slot and each slot's count is written when its icon lands, the first one
// included, whose flight the second used to cut short.
TEST_F(GamePlay, AToyPickedUpDuringAnotherToysFlightLetsBothFlightsFinish) {
    eng::GameObject& s = screen->gameObject();
    eng::GameObject* flyObject = world.createObject("ItemFly", &s);
    // The designer's icon rests hidden, so an active ItemFly later on means a flight under way.
    flyObject->setActive(false);
    screen->itemFly = flyObject->addComponent<eng::Image>();
    // An unusual colour marks the designer's icon, so that a copy can be told from a freshly made
    // image.
    screen->itemFly->color = eng::Color(1, 1, 1, 0.5f);
    gm->dataItemFutile.resize(2);
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* slot = world.createObject("Toy" + std::to_string(i), &s);
        slot->transform().setLocalPosition({100.0f * (i + 1), 300, 0});
        screen->posItemFutile.emplace_back(&slot->transform());
        screen->txtItemFutile.emplace_back(world.createObject("Count" + std::to_string(i), &s)->addComponent<eng::Text>());
        screen->itemFutile.emplace_back(slot->addComponent<eng::Image>());
        // Grey to begin with, so that white later shows the slot was lit by a landing.
        screen->itemFutile.back()->color = eng::Color(0.3f, 0.3f, 0.3f, 1);
    }
    s.setActive(true);
    auto seconds = [&](double t) {
        // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the product
        // falls just under a whole number.
        for (int f = 0, n = static_cast<int>(t * 60 + 0.5); f < n; ++f) world.step(1.0 / 60);
    };

    gm->dataItemFutile[0].number = 1;
    screen->ControlItemFutileFly(0);
    // The first icon is still in the air when the second toy is picked up, which is the overlap
    // under test.
    seconds(1);
    gm->dataItemFutile[1].number = 1;
    screen->ControlItemFutileFly(1);
    std::vector<eng::GameObject*> icons;
    // Icons are found by name, so a copy has to keep the name ItemFly. Children are visited in
    // order, which puts the designer's icon, carrying the first toy, at index 0.
    for (auto& c : s.children())
        if (c->name() == "ItemFly" && c->activeSelf()) icons.push_back(c.get());
    ASSERT_EQ(icons.size(), 2u) << "the second toy flies an icon of its own";
    EXPECT_EQ(icons[1]->getComponent<eng::Image>()->color, eng::Color(1, 1, 1, 0.5f)) << "a copy of the designer's icon";

    seconds(0.5);
    EXPECT_EQ(icons[0]->transform().localPosition(), eng::Vec3(100, 300, 0)) << "the first reached its slot";
    // Now 2.1 s into the first flight and 1.1 s into the second: the first icon has landed and
    // hidden itself, while the second must still be visible.
    seconds(0.6);
    EXPECT_FALSE(icons[0]->activeSelf());
    EXPECT_EQ(screen->txtItemFutile[0]->text, "1");
    EXPECT_EQ(screen->itemFutile[0]->color, eng::Color::white());
    EXPECT_TRUE(icons[1]->activeSelf());
    seconds(1);
    EXPECT_EQ(icons[1]->transform().localPosition(), eng::Vec3(200, 300, 0));
    EXPECT_FALSE(icons[1]->activeSelf());
    EXPECT_EQ(screen->txtItemFutile[1]->text, "1");
    EXPECT_EQ(screen->itemFutile[1]->color, eng::Color::white());

    // Later pick-ups reuse the icons that have landed.
    screen->ControlItemFutileFly(0);
    size_t flyers = 0;
    // Counts hidden icons as well as visible ones, so a third copy would show up here even if it
    // were inactive.
    for (auto& c : s.children()) flyers += c->name() == "ItemFly";
    EXPECT_EQ(flyers, 2u);
}

}  // namespace
