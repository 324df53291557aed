#pragma once
#include <cstdint>

#include "platform/Fields.h"

// Names of the full-screen views; the values are stored in scenes and must
// never be renumbered.
enum class MenuUI : int32_t {
    None = 0,
    GamePlay = 1,
    HomeUI = 2,
    LoseUI = 3,
    WinUI = 4,
    WinFullChapterUI = 5,
    TutorialsUI = 6,
    IntroUI = 7,
};
ENG_ENUM_NAMES(MenuUI, {"None", 0}, {"GamePlay", 1}, {"HomeUI", 2}, {"LoseUI", 3}, {"WinUI", 4},
               {"WinFullChapterUI", 5}, {"TutorialsUI", 6}, {"IntroUI", 7})

// Names of the windows that open over a screen.
enum class PopupUI : int32_t {
    None = 0,
    Pause = 1,
    ItemRewards = 2,
    Settings = 3,
};
ENG_ENUM_NAMES(PopupUI, {"None", 0}, {"Pause", 1}, {"ItemRewards", 2}, {"Settings", 3})

// Rows of the per-screen light tables. SELECTCHAPTER has a row but no screen.
enum class LightScreen : int32_t {
    HOME = 0,
    INGAME = 1,
    LOSE = 2,
    WIN = 3,
    SELECTCHAPTER = 4,
    WINFULLCHAPTER = 5,
    TUTORIALS = 6,
    INTROUI = 7,
};
ENG_ENUM_NAMES(LightScreen, {"HOME", 0}, {"INGAME", 1}, {"LOSE", 2}, {"WIN", 3}, {"SELECTCHAPTER", 4},
               {"WINFULLCHAPTER", 5}, {"TUTORIALS", 6}, {"INTROUI", 7})

const char* menuUIName(MenuUI m);
const char* popupUIName(PopupUI p);
