#pragma once
#include <cstdint>
#include <vector>

#include "core/ChapterRecords.h"
#include "platform/Component.h"

// The long-lived registry: the chapter table, the per-kind toy tallies, the
// frame-rate target and two keyboard debug keys (K raises LEVEL, O adds toys).
class GameManager : public eng::Component {
    ENG_COMPONENT(GameManager)
public:
    static inline eng::Ref<GameManager> ins;

    std::vector<Map> map;                       // the chapter table; index = map index
    std::vector<SaveItemFutile> dataItemFutile;  // index = toy kind

    // Books one picked-up toy of kind `number`.
    void ItemFutile(int32_t number);
    // Copies the tallies into the game controller's display records.
    void UpdateItemFutile();

    // The chapter-table row, or nullptr (with an error line) when out of range.
    const Map* mapAt(int32_t index) const;

    void fields(eng::FieldVisitor& f) override {
        f("map", map);
        f("dataItemFutile", dataItemFutile);
    }
    void methods(eng::MethodVisitor& m) override {
        m("ItemFutile", this, &GameManager::ItemFutile);
        m("UpdateItemFutile", this, &GameManager::UpdateItemFutile);
    }

    void onCreate() override;
    void onDestroy() override;
    void onFirstFrame() override;
    void onFrame() override;
};
