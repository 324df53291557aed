#pragma once
#include <cstdint>

#include "ui/MenuUI.h"

// The rule every ending applies when the player finishes the map being
// played: the win screen (the full-chapter one after the last map), play
// stopped, the map removed, and the progress keys advanced. Replaying an
// earlier chapter never moves LEVEL, and finishing the last map leaves LEVEL
// on the last index: there is no wrap-around.
class LevelProgress {
public:
    struct Outcome {
        MenuUI screen = MenuUI::WinUI;
        bool writeLevelEnd = false;  // LEVEL_END gets the ending's value
        int32_t level = 0;           // LEVEL afterwards
    };
    // What finishing map `numLevel` does with LEVEL at `level` and a chapter
    // table of `mapCount` maps.
    static Outcome decide(int32_t level, int32_t numLevel, int32_t mapCount);

    // Finishes the map of GameController::ins, in order: show the win screen,
    // clear inGame, destroy the map instance, write LEVEL_END = `levelEnd`
    // (1 for the elevator and end-of-game zone endings, 2 for the lamp ending)
    // when the last map is finished at the furthest progress, raise LEVEL.
    static void FinishMap(int32_t levelEnd);
};
