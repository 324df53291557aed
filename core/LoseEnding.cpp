/*
 * Ends a map as lost, working with whichever of the game controller, the map and the UI manager
 * exist.
 */
#include "core/LoseEnding.h"

#include "core/GameController.h"
#include "core/MapController.h"
#include "platform/Log.h"
#include "ui/UIManager.h"

void LoseEnding::Lose(bool hideMapObjects) {
    ++count_;
    GameController* gc = GameController::ins.get();
    MapController* map = gc ? gc->mapController.get() : nullptr;
    // Without a game controller, or when it holds no map, the map created last is used.
    if (!map) map = MapController::ins.get();
    if (hideMapObjects && map)
        for (auto& o : map->setActiveTrueObj)
            if (eng::GameObject* g = o.get()) g->setActive(false);
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(MenuUI::LoseUI);
    if (gc) gc->inGame = false;
    if (map) map->gameObject().setActive(false);
    eng::Log::info("Map lost");
}
