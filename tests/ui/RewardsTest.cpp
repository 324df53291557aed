// The reward offers and the small teaching components on a small world: what
// the item-reward popup grants for each mission index, the win screen's zone
// table, the drone buttons, the countdown text and the typewriter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameController.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "ui/AnimRewards.h"
#include "ui/GamePlayUI.h"
#include "ui/ItemRewardsPopup.h"
#include "ui/TutorialController.h"
#include "ui/TypewritterEffectNew.h"
#include "ui/UIManager.h"
#include "ui/WinUI.h"

namespace {

// Fixture for the item-reward popup: a controller, a map holding two items and a before/after
// picture pair, and a popup with four mission pictures that starts hidden. A test picks a mission
// through open(), calls the popup, and steps frames where it needs to see whether the controller
// asks for another offer.
class Rewards : public ::testing::Test {
protected:
    eng::World world;
    GameController* gc = nullptr;
    MapController* mc = nullptr;
    ItemRewardsPopup* popup = nullptr;
    std::vector<eng::GameObject*> items;
    eng::GameObject* colourBefore = nullptr;
    eng::GameObject* colourAfter = nullptr;

    void SetUp() override {
        // Prefs is reached through static names, so each test points it at its own world before
        // any component is made.
        Prefs::bind(world);
        gc = world.createObject("Managers")->addComponent<GameController>();
        // Indexed by mission number. The cases go up to mission 4, so nine entries keep every
        // index in range.
        gc->theNumberOfItems.resize(9);
        // The wait before the next offer. The frame loops below are sized to outlast it, so a
        // longer wait here needs more frames there.
        gc->timeShowRewards = 1;
        eng::GameObject* map = world.createObject("Map");
        mc = map->addComponent<MapController>();
        gc->mapController = mc;
        // A single condition, so open() may only be given condition 0.
        mc->itemCondition.resize(1);
        for (int i = 0; i < 2; ++i) {
            items.push_back(world.createObject("Item" + std::to_string(i), map));
            mc->itemCondition[0].itemPrefab.push_back(items.back());
        }
        colourBefore = world.createObject("ColourBefore", map);
        colourAfter = world.createObject("ColourAfter", map);
        colourAfter->setActive(false);
        // The order matters: the picture to hide comes first, the one to show second.
        mc->imgChangeColorPre = {colourBefore, colourAfter};
        eng::GameObject* p = world.createObject("ItemRewards");
        // Hidden before the component is added, so that its enabling work waits for open(), when
        // the mission is already set.
        p->setActive(false);
        popup = p->addComponent<ItemRewardsPopup>();
        for (int i = 0; i < 4; ++i) popup->imgMissions.push_back(world.createObject("Mission" + std::to_string(i), p));
        world.step(1.0 / 60);
    }

    // The mission and condition go in before activation, because activation itself selects the
    // mission picture. The popup must be closed beforehand, or setting it active changes nothing.
    void open(int mission, int condition) {
        gc->numberMissions = mission;
        gc->numberConditions = condition;
        popup->gameObject().setActive(true);
    }
};

TEST_F(Rewards, ItemRewardByMissionIndex) {
    struct Case {
        const char* what;
        int mission;
        int itemsLeft;  // condition items still lying in the map
        int quantityToReach;
        int numberAfter;
        bool popupOpen;
        int itemsLeftAfter;
        bool showRewards;
        int reoffers;  // item-reward offers asked for after the controller's wait
    };
    // In the first row the count goes from 0 to 1, short of 3, so one item leaves the map, the
    // popup closes and one new offer follows. In the third row 1 reaches the needed 1, so
    // showRewards turns true and no offer follows. With an empty map the count still rises to 1,
    // but the popup stays open.
    const Case cases[] = {
        {"first mission", 0, 2, 3, 1, false, 1, false, 1},
        {"second mission", 2, 2, 3, 1, false, 1, false, 1},
        {"last one needed: no more offers", 0, 2, 1, 1, false, 1, true, 0},
        {"nothing left in the map: stays open, no timer", 2, 0, 3, 1, true, 0, false, 0},
        {"mission 1 grants nothing", 1, 2, 3, 0, true, 2, false, 0},
        {"mission above 3 grants nothing", 4, 2, 3, 0, true, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that reaches its quantity leaves this true, so it is reset along with the counts
        // to keep the rows independent.
        gc->showRewards = false;
        for (auto& t : gc->theNumberOfItems) t = TheNumberOfItems{};
        gc->theNumberOfItems[static_cast<size_t>(c.mission)].quantityToReach = c.quantityToReach;
        // Leaves the last itemsLeft items active: with 2 the test is i >= 0 and both stay, with 0
        // it is i >= 2 and neither does. The cast keeps the comparison signed.
        for (size_t i = 0; i < items.size(); ++i) items[i]->setActive(static_cast<int>(i) >= 2 - c.itemsLeft);
        // The request counter runs on across rows, so each row is judged by the difference.
        const int requestsBefore = gc->rewardPopupRequests();
        open(c.mission, 0);
        popup->ShowRewardsItem();
        EXPECT_EQ(gc->theNumberOfItems[static_cast<size_t>(c.mission)].number, c.numberAfter);
        EXPECT_EQ(popup->gameObject().activeSelf(), c.popupOpen);
        int left = 0;
        for (auto* o : items) left += o->activeSelf() ? 1 : 0;
        EXPECT_EQ(left, c.itemsLeftAfter);
        EXPECT_EQ(gc->showRewards, c.showRewards);
        // 90 frames are 1.5 s, past the one-second wait, so an armed offer has been requested by
        // the time it is counted.
        for (int f = 0; f < 90; ++f) world.step(1.0 / 60);
        EXPECT_EQ(gc->rewardPopupRequests() - requestsBefore, c.reoffers);
        // Some rows leave the popup open. Closing it lets the next open() activate it afresh, and
        // stopping the routines keeps a pending wait out of the next row's count.
        popup->gameObject().setActive(false);
        gc->stopAllRoutines();
    }
}

TEST_F(Rewards, ColourRewardSwapsThePicturesAndEndsTheOffers) {
    // Mission 3 is the colour reward. One grant ends the offers, though this test sets no quantity
    // to reach.
    open(3, 0);
    EXPECT_TRUE(popup->imgMissions[3]->activeSelf());
    EXPECT_FALSE(popup->imgMissions[0]->activeSelf());
    popup->ShowRewardsItem();
    EXPECT_FALSE(colourBefore->activeSelf());
    EXPECT_TRUE(colourAfter->activeSelf());
    EXPECT_TRUE(gc->showRewards);
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(Rewards, ClosedByACatchReArmsNothing) {
    // A quantity of 3 leaves the mission unfinished, so a finished count cannot be the reason that
    // no offer comes.
    gc->theNumberOfItems[0].quantityToReach = 3;
    open(0, 0);
    popup->HideAndDisplay(false);
    // Two seconds, twice the controller's wait.
    for (int f = 0; f < 120; ++f) world.step(1.0 / 60);
    EXPECT_EQ(gc->rewardPopupRequests(), 0);
}

TEST(WinZones, MarkerZoneTable) {
    eng::World world;
    UIManager* ui = world.createObject("Managers")->addComponent<UIManager>();
    eng::GameObject* w = world.createObject("Win");
    WinUI* win = w->addComponent<WinUI>();
    ui->winUI = win;
    for (int i = 0; i < 7; ++i) win->rewardsPre.push_back(world.createObject("Zone" + std::to_string(i), w));
    AnimRewards* anim = w->addComponent<AnimRewards>();
    struct Case {
        float limit;
        int received;
        int highlight;  // -1: unchanged
    };
    // Limits -2 to -5 light zones 0 to 3, and 4, 3, 2 light zones 4 to 6; the amount received is
    // the limit without its sign. Limits 0, 5 and -1 match no zone and expect an amount of 2.
    const Case cases[] = {{-2, 2, 0}, {-3, 3, 1}, {-4, 4, 2}, {-5, 5, 3}, {4, 4, 4},
                          {3, 3, 5},  {2, 2, 6},  {0, 2, -1}, {5, 2, -1}, {-1, 2, -1}};
    // Carries the last lit zone from row to row: the three unmatched limits at the end still
    // expect zone 6 to be lit.
    int shown = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        anim->Rewards(c.limit);
        EXPECT_EQ(anim->rewardLimit, c.limit);
        if (c.highlight >= 0) shown = c.highlight;
        EXPECT_EQ(anim->rewardReceived, c.highlight >= 0 ? c.received : 2);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(win->rewardsPre[static_cast<size_t>(i)]->activeSelf(), i == shown) << i;
    }
}

TEST(DroneButtons, ShownFromTheSecondBattery) {
    eng::World world;
    Prefs::bind(world);
    eng::GameObject* s = world.createObject("GamePlay");
    GamePlayUI* g = s->addComponent<GamePlayUI>();
    g->btnChangeCamDrone = world.createObject("Cam", s);
    g->btnTeleportDrone = world.createObject("Teleport", s);
    for (int batteries : {0, 1, 2, 3}) {
        SCOPED_TRACE(batteries);
        // Hidden again for each count, so a visible button can only come from this call.
        g->btnChangeCamDrone->setActive(false);
        g->btnTeleportDrone->setActive(false);
        Prefs::SAVE_DRONECONTROL = batteries;
        g->SetActiveButtonDrone();
        EXPECT_EQ(g->btnChangeCamDrone->activeSelf(), batteries > 1);
        EXPECT_EQ(g->btnTeleportDrone->activeSelf(), batteries > 1);
    }
}

TEST(Countdown, TextBeforeTheInterstitial) {
    eng::World world;
    Prefs::bind(world);
    eng::GameObject* s = world.createObject("GamePlay");
    GamePlayUI* g = s->addComponent<GamePlayUI>();
    g->adsInGame = world.createObject("AdsInGame", s);
    g->txtAdsInGame = world.createObject("Text", s)->addComponent<eng::Text>();
    const std::pair<float, const char*> cases[] = {{3, "00:03"}, {1, "00:01"}, {0, "00:00"}};
    for (auto [t, text] : cases) {
        // The last case passes false with time 0: the panel closes, yet the text is still written
        // as 00:00.
        g->ShowAdsInGame(t > 0, t);
        EXPECT_EQ(g->txtAdsInGame->text, text);
        EXPECT_EQ(g->adsInGame->activeSelf(), t > 0);
    }
}

TEST(Typewriter, RevealsByIntervalAndStopsWhenComplete) {
    struct Case {
        float interval;
        int frames;
        std::string shown;
    };
    // 1/60 s frames; a long interval shows a character every few frames.
    const Case cases[] = {{0, 1, "Run, hide"}, {1.0f / 30, 2, "R"}, {1.0f / 30, 8, "Run,"}, {0.01f, 600, "Run, hide"}};
    // With an interval of 1/30 s, two frames reveal one character and eight frames four, "Run,".
    // An interval of 0 shows the whole text in one frame, and 600 frames at 0.01 s run far past
    // the nine characters without changing the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // A new world per row, so no elapsed time or revealed text carries over.
        eng::World world;
        eng::GameObject* o = world.createObject("Caption");
        eng::Text* label = o->addComponent<eng::Text>();
        auto* tw = o->addComponent<TypewritterEffectNew>();
        tw->m_text = "Run, hide";
        tw->m_characterInterval = c.interval;
        tw->m_label = label;
        for (int f = 0; f < c.frames; ++f) world.step(1.0 / 60);
        EXPECT_EQ(label->text, c.shown);
    }
    // A complete text leaves the label to others.
    eng::World world;
    eng::GameObject* o = world.createObject("Caption");
    eng::Text* label = o->addComponent<eng::Text>();
    auto* tw = o->addComponent<TypewritterEffectNew>();
    tw->m_text = "Go";
    // Completes the text in the first frame, so the second step would overwrite the label if the
    // component were still writing.
    tw->m_characterInterval = 0;
    tw->m_label = label;
    world.step(1.0 / 60);
    label->setText("changed elsewhere");
    world.step(1.0 / 60);
    EXPECT_EQ(label->text, "changed elsewhere");
}

TEST(TrailMarkers, OneShownAtATime) {
    eng::World world;
    eng::GameObject* o = world.createObject("Tutorial");
    auto* tc = o->addComponent<TutorialController>();
    for (int i = 0; i < 5; ++i) {
        tc->footBloodPre.push_back(world.createObject("Marker" + std::to_string(i), o));
        tc->footBloodPre.back()->setActive(i == 0);
    }
    // One digit per marker in trail order, 1 for shown, so a single comparison also catches a
    // marker that failed to go dark.
    auto shown = [&] {
        std::string s;
        for (auto& m : tc->footBloodPre) s += m->activeSelf() ? '1' : '0';
        return s;
    };
    tc->SetTutorials();
    EXPECT_EQ(shown(), "01000");
    tc->SetTutorialsEgg();
    EXPECT_EQ(shown(), "00000");
    tc->SetTutorialsAds();
    EXPECT_EQ(shown(), "00010");
    // Puts the trail at marker 3, so the next step lands on marker 4, the last of the five.
    tc->vtTutorial = 3;
    tc->SetTutorials();
    EXPECT_EQ(shown(), "00001");
    // Past the last marker: said in the log, nothing read past the trail.
    tc->SetTutorials();
    // The index still advances to 5, one past the end, and the last marker is hidden.
    EXPECT_EQ(tc->vtTutorial, 5);
    EXPECT_EQ(shown(), "00000");
}

}  // namespace
