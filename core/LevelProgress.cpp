/*
 * Works out what a finished map does to the screen and to stored progress, then applies it: decide
 * is plain arithmetic on three numbers, and FinishMap feeds it the live values and carries out the
 * result.
 */
#include "core/LevelProgress.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/UIManager.h"

LevelProgress::Outcome LevelProgress::decide(int32_t level, int32_t numLevel, int32_t mapCount) {
    Outcome o;
    // Indices are zero-based: with 5 maps, finishing map 4 at LEVEL 4 gives the full-chapter
    // screen, sets writeLevelEnd and keeps level 4, while finishing map 2 at LEVEL 2 gives level
    // 3.
    o.screen = numLevel + 1 == mapCount ? MenuUI::WinFullChapterUI : MenuUI::WinUI;
    o.writeLevelEnd = level + 1 == mapCount && level == numLevel;
    o.level = numLevel == level && level < mapCount - 1 ? level + 1 : level;
    return o;
}

void LevelProgress::FinishMap(int32_t levelEnd) {
    GameController* gc = GameController::ins.get();
    GameManager* gm = GameManager::ins.get();
    if (!gc || !gm) {
        eng::Log::error("LevelProgress: finishing a map needs the GameController and the GameManager");
        return;
    }
    const int32_t level = Prefs::LEVEL;
    const Outcome o = decide(level, gc->numLevel, static_cast<int32_t>(gm->map.size()));
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(o.screen);
    gc->inGame = false;
    if (MapController* map = gc->mapController.get()) gc->world().destroy(&map->gameObject());
    // The finished map's textures and sounds are given back once its end screen shows.
    gc->world().noteContentChange();
    if (o.writeLevelEnd) Prefs::LEVEL_END = levelEnd;
    if (o.level != level) Prefs::LEVEL = o.level;
}
