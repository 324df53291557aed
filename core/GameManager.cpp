/*
 * Keeps the chapter table and the toy tallies, which the game controller reads from here. A
 * collected toy is counted twice, in the stored total SAVE_TOYS and per kind in dataItemFutile;
 * UpdateItemFutile then copies the per-kind numbers to the controller's display list.
 */
#include "core/GameManager.h"

#include "core/GameController.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(GameManager);

void GameManager::onCreate() {
    ins = this;
    Prefs::bind(world());
}

void GameManager::onDestroy() {
    // Leaves ins alone if another manager has already replaced this one.
    if (ins.get() == this) ins.reset();
}

void GameManager::onFirstFrame() { world().time().targetFrameRate = 60; }

// K raises LEVEL without a limit, which startMap later clamps. O raises only the toy total, so the
// total can exceed the sum of the kinds.
void GameManager::onFrame() {
    const eng::Input& in = world().input();
    if (in.getKeyDown(eng::Key::K)) Prefs::LEVEL += 1;
    if (in.getKeyDown(eng::Key::O)) Prefs::SAVE_TOYS += 5;
}

// The pointer leads into the map vector and holds only while that vector is not resized. Callers
// must handle null.
const Map* GameManager::mapAt(int32_t index) const {
    if (index >= 0 && static_cast<size_t>(index) < map.size()) return &map[static_cast<size_t>(index)];
    eng::Log::error("GameManager on \"" + gameObject().path() + "\": map " + std::to_string(index) +
                    " is not in the chapter table (" + std::to_string(map.size()) + " maps)");
    return nullptr;
}

// The total goes up before the kind is checked, so a toy of an unknown kind still counts towards
// the price.
void GameManager::ItemFutile(int32_t number) {
    Prefs::SAVE_TOYS += 1;
    if (number < 0 || static_cast<size_t>(number) >= dataItemFutile.size()) {
        eng::Log::error("GameManager on \"" + gameObject().path() + "\": toy kind " + std::to_string(number) +
                        " has no entry in dataItemFutile (" + std::to_string(dataItemFutile.size()) + " kinds)");
        return;
    }
    dataItemFutile[static_cast<size_t>(number)].number += 1;
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->ControlItemFutileFly(number);

    MapController* mc = MapController::ins.get();
    eng::GameObject* sign = mc ? mc->toys.get() : nullptr;
    if (!sign) return;
    // Read after the increment above: with toysMax 20, the 19th toy writes "19/20Toys" and the
    // 20th writes nothing.
    const int32_t toys = Prefs::SAVE_TOYS;
    // The toy that reaches the price leaves the sign as it was.
    if (toys < mc->toysMax) {
        std::string text = std::to_string(toys) + "/" + std::to_string(mc->toysMax) + "Toys";
        if (eng::TextMesh* t = sign->getComponentInChildren<eng::TextMesh>(true))
            t->setText(std::move(text));
        else if (eng::Text* ui = sign->getComponentInChildren<eng::Text>(true))
            ui->setText(std::move(text));
    }
}

// Matches the lists by index. If the controller's list is shorter, the entries it has are still
// updated before the error; surplus entries keep their numbers.
void GameManager::UpdateItemFutile() {
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    for (size_t i = 0; i < dataItemFutile.size(); ++i) {
        if (i >= gc->itemFutiles.size()) {
            eng::Log::error("GameController: itemFutiles has " + std::to_string(gc->itemFutiles.size()) +
                            " entries, fewer than the " + std::to_string(dataItemFutile.size()) + " toy kinds");
            return;
        }
        gc->itemFutiles[i].number = dataItemFutile[i].number;
    }
}
