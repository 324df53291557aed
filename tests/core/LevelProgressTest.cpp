#include "core/LevelProgress.h"

#include <gtest/gtest.h>

#include "CoreWorld.h"
#include "platform/Log.h"

namespace {

TEST(LevelProgress, FinishingAMapFollowsTheProgressionTable) {
    struct Case {
        int32_t level, numLevel, maps;
        MenuUI screen;
        bool levelEnd;
        int32_t after;
    } cases[] = {
        {0, 0, 3, MenuUI::WinUI, false, 1},             // the furthest map: unlock the next
        {1, 1, 3, MenuUI::WinUI, false, 2},
        {1, 0, 3, MenuUI::WinUI, false, 1},             // a replay never moves LEVEL
        {2, 1, 3, MenuUI::WinUI, false, 2},
        {2, 0, 3, MenuUI::WinUI, false, 2},
        {2, 2, 3, MenuUI::WinFullChapterUI, true, 2},   // the last map: no wrap-around
        {3, 2, 3, MenuUI::WinFullChapterUI, false, 3},  // past the table (debug key K)
        {3, 1, 3, MenuUI::WinUI, false, 3},
        {0, 0, 1, MenuUI::WinFullChapterUI, true, 0},   // a table of one map
    };
    for (const Case& c : cases) {
        const LevelProgress::Outcome o = LevelProgress::decide(c.level, c.numLevel, c.maps);
        const std::string where = "LEVEL " + std::to_string(c.level) + ", map " + std::to_string(c.numLevel) +
                                  " of " + std::to_string(c.maps);
        EXPECT_EQ(o.screen, c.screen) << where;
        EXPECT_EQ(o.writeLevelEnd, c.levelEnd) << where;
        EXPECT_EQ(o.level, c.after) << where;
    }
}

class FinishMapTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
    CoreWorld w;
};

TEST_F(FinishMapTest, StopsPlayRemovesTheMapAndWritesTheKeys) {
    struct Case {
        int32_t level, chapter, levelEnd;
        int32_t levelAfter, levelEndAfter;
    } cases[] = {
        {0, 0, 1, 1, 0},  // first map done: the second unlocks
        {2, 1, 1, 2, 0},  // replaying the second map
        {2, 2, 2, 2, 2},  // the lamp ending of the last map
        {2, 2, 1, 2, 1},  // the elevator ending of the last map
    };
    for (const Case& c : cases) {
        Prefs::LEVEL = c.level;
        Prefs::LEVEL_END = 0;
        w.gc->PlayChapter(c.chapter);
        eng::Ref<MapController> map = w.map();
        ASSERT_TRUE(map);
        ASSERT_TRUE(w.gc->inGame);
        LevelProgress::FinishMap(c.levelEnd);
        EXPECT_FALSE(w.gc->inGame);
        w.frames(1);
        EXPECT_FALSE(map) << "the finished map is destroyed";
        EXPECT_EQ(Prefs::LEVEL, c.levelAfter) << "LEVEL " << c.level << ", map " << c.chapter;
        EXPECT_EQ(Prefs::LEVEL_END, c.levelEndAfter) << "LEVEL " << c.level << ", map " << c.chapter;
    }
}

}  // namespace
