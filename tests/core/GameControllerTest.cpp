/*
 * Drives GameController inside a CoreWorld: starting a map by LEVEL or by chapter, reviving at a
 * checkpoint, the reward popup timers and the switch to the drone. The tests put the controller's
 * public fields in a known state, call an entry point and, where the effect is delayed, step
 * frames before checking; destroyed objects and timers need this. Each test gets its own world,
 * while Prefs is reached through static names, so tests whose result depends on LEVEL set it
 * first.
 */
#include <gtest/gtest.h>

#include <set>

#include "CoreWorld.h"
#include "platform/Log.h"

namespace {

class GameControllerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
    CoreWorld w;
};

TEST_F(GameControllerTest, PlayGameStartsTheMapOfLevelFromItsRow) {
    Prefs::LEVEL = 1;
    // These fields get values a fresh start must change or pass on: the counts and the checkpoint
    // go back to 0, and the speed of 12 must reach the new player.
    w.gc->speedPlayer = 12;
    w.gc->theNumberOfItems[2].number = 9;
    w.gc->numberKeys[1].number = 4;
    w.gc->vtSpawnAgain = 1;
    w.gc->PlayGame();

    EXPECT_EQ(w.gc->numLevel, 1);
    EXPECT_TRUE(w.gc->inGame);
    EXPECT_FALSE(w.gc->loseGame);
    EXPECT_EQ(w.gc->vtSpawnAgain, 0);
    ASSERT_TRUE(w.map());
    EXPECT_EQ(w.map()->gameObject().name(), "Map2");
    EXPECT_EQ(MapController::ins.get(), w.map());
    ASSERT_TRUE(w.player());
    EXPECT_EQ(w.player()->transform().position(), CoreWorld::spawnOf(1));
    EXPECT_EQ(w.player()->speed, 12);
    ASSERT_TRUE(w.gc->droneObject);
    // The drone point of map 1 lies at x = 10 * 1, apart from the player's start at (11, 0, 2).
    EXPECT_EQ(w.gc->droneObject->transform().position(), eng::Vec3(10, 3, 0));
    // Row 1 counts item kind 1 (target 4) and kind 3 (target 7); every count restarts.
    EXPECT_EQ(w.gc->theNumberOfItems[1].quantityToReach, 4);
    EXPECT_EQ(w.gc->theNumberOfItems[3].quantityToReach, 7);
    for (auto& t : w.gc->theNumberOfItems) EXPECT_EQ(t.number, 0);
    for (auto& k : w.gc->numberKeys) EXPECT_EQ(k.number, 0);
    // The toy tallies are copied from the data.
    EXPECT_EQ(w.gc->itemFutiles[0].number, 2);
}

TEST_F(GameControllerTest, StartingAnotherMapDestroysThePreviousOne) {
    w.gc->PlayChapter(0);
    // A Ref turns false once its object is destroyed, so it can be tested after the map is gone,
    // where a raw pointer could not.
    eng::Ref<MapController> first = w.map();
    w.frames(1);
    w.gc->PlayChapter(2);
    w.frames(1);
    EXPECT_FALSE(first) << "the old map is gone after the frame";
    ASSERT_TRUE(w.map());
    EXPECT_EQ(w.map()->gameObject().name(), "Map3");
}

// Starts and revives that come while the in-game screen is still up (nothing
// else took the player away) must not pile up players and drones.
TEST_F(GameControllerTest, RestartsAndRevivesKeepOnePlayerAndOneDrone) {
    // Looks at root objects only, which is where the controller puts the player and the drone. The
    // comparison adds 1 for each matching tag.
    auto count = [&](const char* tag) {
        int n = 0;
        for (auto& root : w.world.roots()) n += root->tag() == tag;
        return n;
    };
    // Lambdas without captures convert to plain function pointers, so three different calls fit in
    // one array; that is why the controller comes in as an argument.
    void (*restarts[])(GameController&) = {
        [](GameController& gc) { gc.PlayChapter(1); },
        [](GameController& gc) { gc.PlayGame(); },
        [](GameController& gc) { gc.PlayAgain(); },
    };
    w.gc->PlayChapter(0);
    // Nine restarts in a row, so each kind also follows a different kind, for instance PlayChapter
    // after PlayAgain.
    for (int round = 0; round < 3; ++round)
        for (auto restart : restarts) {
            restart(*w.gc);
            // Replaced objects leave the world with the frame, so counting before this step could
            // still find the old ones.
            w.frames(1);
            EXPECT_EQ(count("Player"), 1) << "round " << round;
            EXPECT_EQ(count("Drone"), 1) << "round " << round;
            ASSERT_TRUE(w.player());
            ASSERT_TRUE(w.gc->droneObject);
        }
}

TEST_F(GameControllerTest, SetCamPlayerFacesEachMapsStartDirection) {
    struct Case {
        int map;
        float yaw;
    } cases[] = {{0, -180}, {1, -90}, {2, 90}};
    // A value unlike chapters 0 and 1, so a replay that wrote its own index into LEVEL would show.
    Prefs::LEVEL = 2;
    for (auto c : cases) {
        w.gc->PlayChapter(c.map);
        SetCamControl* cam = w.gc->playerCam();
        ASSERT_TRUE(cam);
        EXPECT_EQ(cam->tempCamTarget, eng::Vec2(0, c.yaw)) << "map " << c.map;
        EXPECT_EQ(Prefs::LEVEL, 2) << "a chapter replay leaves LEVEL alone";
        w.frames(1);
    }
    // An index outside the three known maps leaves the view as it was.
    w.gc->numLevel = 5;
    // A view none of the maps uses. Finding it unchanged proves that SetCamPlayer wrote nothing.
    w.gc->playerCam()->tempCamTarget = {3, 4};
    w.gc->SetCamPlayer();
    EXPECT_EQ(w.gc->playerCam()->tempCamTarget, eng::Vec2(3, 4));
}

// numLevel is the map being played and LEVEL the saved progress. Chapter 0 sets numLevel to 0
// while LEVEL stays 2, so the next PlayGame goes back to map 2.
TEST_F(GameControllerTest, ChapterReplayDoesNotMoveLevelAndPlayGameReturnsToLevel) {
    Prefs::LEVEL = 2;
    w.gc->PlayChapter(0);
    EXPECT_EQ(w.gc->numLevel, 0);
    w.frames(1);
    w.gc->PlayGame();
    EXPECT_EQ(w.gc->numLevel, 2);
    EXPECT_EQ(Prefs::LEVEL, 2);
}

TEST_F(GameControllerTest, LevelBeyondTheTableStartsTheLastMap) {
    Prefs::LEVEL = 3;  // only the debug key gets here
    w.gc->PlayGame();
    // The table has rows 0 to 2, so LEVEL 3 is held at index 2.
    EXPECT_EQ(w.gc->numLevel, 2);
    ASSERT_TRUE(w.map());
    EXPECT_EQ(w.map()->gameObject().name(), "Map3");
}

TEST_F(GameControllerTest, ReviveLandsOnACheckpointPointAndKeepsProgress) {
    w.gc->PlayChapter(1);
    w.frames(1);
    w.gc->theNumberOfItems[1].number = 2;
    w.gc->numberKeys[0].number = 1;
    w.gc->vtSpawnAgain = 1;
    // The lost state is set by hand: not in game, game lost, map inactive. PlayAgain has to undo
    // all three and leave the item count, the key count and the checkpoint alone.
    w.gc->inGame = false;
    w.gc->loseGame = true;
    w.map()->gameObject().setActive(false);  // what the lose ending does

    std::set<float> seen;
    // The point differs from revive to revive. With even picks, twenty landing on the same one has
    // a chance of 2 in 2^20, about one in 500,000.
    for (int i = 0; i < 20; ++i) {
        w.gc->PlayAgain();
        EXPECT_TRUE(w.map()->gameObject().activeSelf());
        EXPECT_TRUE(w.gc->inGame);
        EXPECT_FALSE(w.gc->loseGame);
        eng::Vec3 p = w.player()->transform().position();
        EXPECT_TRUE(p == CoreWorld::checkpointPoint(1, 1, 0) || p == CoreWorld::checkpointPoint(1, 1, 1))
            << p.x << "," << p.y << "," << p.z;
        EXPECT_NE(p, CoreWorld::spawnOf(1));
        // Map 1 starts with a yaw of -90, so (0, 0) shows that the start direction was not applied
        // here.
        EXPECT_EQ(w.gc->playerCam()->tempCamTarget, eng::Vec2(0, 0)) << "a revive keeps the spawned view";
        seen.insert(p.z);
        w.frames(1);
    }
    EXPECT_EQ(seen.size(), 2u) << "both points of the checkpoint are used";
    EXPECT_EQ(w.gc->theNumberOfItems[1].number, 2);
    EXPECT_EQ(w.gc->numberKeys[0].number, 1);
    EXPECT_EQ(w.gc->vtSpawnAgain, 1);
}

TEST_F(GameControllerTest, ReviveAtAMissingCheckpointFallsBackToTheStart) {
    w.gc->PlayChapter(0);
    // Only checkpoints 0 and 1 exist; an index outside them must give the map's start point (1, 0,
    // 2).
    w.gc->vtSpawnAgain = 7;
    w.gc->PlayAgain();
    ASSERT_TRUE(w.player());
    EXPECT_EQ(w.player()->transform().position(), CoreWorld::spawnOf(0));
}

TEST_F(GameControllerTest, RewardTimerOffersThePopupAfterThirtySecondsUnlessARewardCame) {
    w.gc->TimeShowPoupRewards(2, 1);
    EXPECT_EQ(w.gc->numberMissions, 2);
    EXPECT_EQ(w.gc->numberConditions, 1);
    w.seconds(29.5);
    EXPECT_EQ(w.gc->rewardPopupRequests(), 0);
    w.seconds(1);
    EXPECT_EQ(w.gc->rewardPopupRequests(), 1);

    // Two timers within 30 s offer it twice; a reward in between silences both.
    w.gc->TimeShowPoupRewards(0, 0);
    w.seconds(10);
    w.gc->TimeShowPoupRewards(0, 0);
    // The first timer ends at 30 s and the second at 40 s. This stops at 41 s, so both have fired:
    // 1 + 2 = 3.
    w.seconds(31);
    EXPECT_EQ(w.gc->rewardPopupRequests(), 3);
    w.gc->TimeShowPoupRewards(0, 0);
    w.gc->TimeShowPoupRewards(0, 0);
    w.seconds(15);
    // The flag is set 15 s into the wait, after both timers began, and still holds them back when
    // they end at 30 s.
    w.gc->showRewards = true;
    w.seconds(20);
    EXPECT_EQ(w.gc->rewardPopupRequests(), 3);
}

TEST_F(GameControllerTest, BoxRewardTimerOffersThePopupAfterTenSecondsRegardless) {
    w.gc->showRewards = true;
    w.gc->TimeShowPoupRewardsBox(1, 0);
    EXPECT_FALSE(w.gc->showRewards) << "the zone clears the flag";
    w.seconds(5);
    // Set halfway through the wait, this would silence the 30 s timer, but the box timer ignores
    // it: nothing at 9.9 s, one request at 10.1 s.
    w.gc->showRewards = true;
    w.seconds(4.9);
    EXPECT_EQ(w.gc->rewardPopupRequests(), 0);
    w.seconds(0.2);
    EXPECT_EQ(w.gc->rewardPopupRequests(), 1);
}

TEST_F(GameControllerTest, DroneSwitchShowsTheGhostAboutOnceInEightAndAlwaysHidesItOnReturn) {
    w.gc->PlayChapter(0);
    w.frames(1);
    SetCamControl* pcam = w.gc->playerCam();
    SetCamControl* dcam = w.gc->droneObject->getComponent<SetCamControl>();
    ASSERT_TRUE(pcam && dcam);
    int ghosts = 0;
    const int switches = 800;
    for (int i = 0; i < switches; ++i) {
        w.gc->ChangeDrone();
        ASSERT_TRUE(w.gc->moveDrone);
        EXPECT_FALSE(w.player()->canMove);
        EXPECT_FALSE(pcam->enabled());
        EXPECT_TRUE(dcam->enabled());
        // While the drone flies, the player shows its body and its pivot is off; the drone is the
        // reverse, pivot on and body hidden.
        EXPECT_TRUE(pcam->body->gameObject().activeSelf());
        EXPECT_FALSE(pcam->camTarget->gameObject().activeSelf());
        EXPECT_TRUE(dcam->camTarget->gameObject().activeSelf());
        EXPECT_FALSE(dcam->body->gameObject().activeSelf());
        // The ghost is left to chance, so it is only counted here and judged over all switches.
        // The return below must hide it every time.
        if (pcam->bodyGhost->activeSelf()) ++ghosts;
        w.gc->ChangeDrone();
        ASSERT_FALSE(w.gc->moveDrone);
        EXPECT_FALSE(pcam->bodyGhost->activeSelf());
        EXPECT_TRUE(w.player()->canMove);
        EXPECT_TRUE(pcam->enabled());
        EXPECT_FALSE(dcam->enabled());
        EXPECT_FALSE(pcam->body->gameObject().activeSelf());
        EXPECT_TRUE(pcam->camTarget->gameObject().activeSelf());
    }
    // One in eight of 800 is 100, so the limits are 50 and 200. The spread is about 9, which
    // leaves chance very little room to break them.
    EXPECT_GT(ghosts, switches / 8 / 2);
    EXPECT_LT(ghosts, switches / 8 * 2);
}

TEST_F(GameControllerTest, MapWithoutControllerIsRefusedSafely) {
    // An object with no MapController. The start has to be called off before the player is
    // spawned.
    w.templates.builders["map1"] = [] { return std::make_unique<eng::GameObject>("Broken"); };
    // Emptied so that the error found below can only come from this start.
    eng::Log::clear();
    w.gc->PlayChapter(1);
    EXPECT_FALSE(w.gc->inGame);
    EXPECT_FALSE(w.player());
    bool said = false;
    for (auto& l : eng::Log::lines()) said |= l.level == eng::LogLevel::Error && l.text.find("map1") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
