/*
 * Covers the debug keys that raise the saved numbers and the booking of collected toys. Keys pass
 * through the world's input and need frames to be noticed, while ItemFutile acts at once on the
 * prefs, the tallies and the sign of the current map.
 */
#include <gtest/gtest.h>

#include "CoreWorld.h"
#include "platform/Log.h"
#include "platform/render/TextMesh.h"

namespace {

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
    CoreWorld w;
    void tap(eng::Key k) {
        // One frame down and one frame up, so two taps in a row count as two presses.
        w.world.input().pressKey(k);
        w.frames(1);
        w.world.input().releaseKey(k);
        w.frames(1);
    }
};

TEST_F(GameManagerTest, FirstFrameTargetsSixtyAndDebugKeysWriteThePrefs) {
    w.frames(1);
    EXPECT_EQ(w.world.time().targetFrameRate, 60);
    tap(eng::Key::K);
    tap(eng::Key::K);
    tap(eng::Key::O);
    // K adds 1 per press and O adds 5.
    EXPECT_EQ(Prefs::LEVEL, 2);
    EXPECT_EQ(Prefs::SAVE_TOYS, 5);
}

TEST_F(GameManagerTest, DebugKeysStopAtTheTopOfTheIntegerRange) {
    w.frames(1);
    Prefs::LEVEL = INT32_MAX;
    // Adding 5 here would pass the top by 3, so the value has to stop at the maximum.
    Prefs::SAVE_TOYS = INT32_MAX - 2;
    tap(eng::Key::K);
    tap(eng::Key::O);
    EXPECT_EQ(Prefs::LEVEL, INT32_MAX);
    EXPECT_EQ(Prefs::SAVE_TOYS, INT32_MAX);
}

TEST_F(GameManagerTest, BookedToysRaiseTheCountAndTheSignUntilThePrice) {
    w.gc->PlayChapter(0);
    MapController* mc = w.map();
    eng::GameObject* sign = w.world.createObject("Sign", &mc->gameObject());
    auto* text = w.world.createObject("Label", sign)->addComponent<eng::TextMesh>();
    text->setText("0/3Toys");
    mc->toys = sign;
    mc->toysMax = 3;

    struct Step {
        int kind;
        const char* sign;
        int tally0, tally1;
    } steps[] = {{0, "1/3Toys", 3, 0}, {1, "2/3Toys", 3, 1}, {1, "2/3Toys", 3, 2}, {0, "2/3Toys", 4, 2}};
    int toys = 0;
    // The sign follows the count only below toysMax: the third toy would make it 3/3, yet it stays
    // at 2/3 while the tallies go on.
    for (auto s : steps) {
        w.gm->ItemFutile(s.kind);
        ++toys;
        EXPECT_EQ(Prefs::SAVE_TOYS, toys);
        EXPECT_EQ(text->text, s.sign) << "toy " << toys;
        EXPECT_EQ(w.gm->dataItemFutile[0].number, s.tally0);
        EXPECT_EQ(w.gm->dataItemFutile[1].number, s.tally1);
    }
    // Copies the tallies over to the controller's list.
    w.gm->UpdateItemFutile();
    EXPECT_EQ(w.gc->itemFutiles[0].number, 4);
    EXPECT_EQ(w.gc->itemFutiles[1].number, 2);

    // A map without a sign books toys all the same; an unknown kind only counts.
    mc->toys = nullptr;
    w.gm->ItemFutile(1);
    EXPECT_EQ(w.gm->dataItemFutile[1].number, 3);
    w.gm->ItemFutile(9);
    EXPECT_EQ(Prefs::SAVE_TOYS, toys + 2);
}

}  // namespace
