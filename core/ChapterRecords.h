#pragma once
// Designer-filled records of the chapter table and of the per-map directories.
// They carry data only; GameController and MapController keep counters in them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

// Axis a solved colour puzzle moves or turns its target along.
enum class Rotation : int32_t { MOVEX = 0, MOVEY = 1, MOVEZ = 2, NONE = 3 };
ENG_ENUM_NAMES(Rotation, {"MOVEX", 0}, {"MOVEY", 1}, {"MOVEZ", 2}, {"NONE", 3})

// One playable map of the chapter table, in play order.
struct Map {
    static constexpr const char* kRecordName = "Map";
    std::string name;
    std::string nameCondition1;
    int32_t condition1 = 0;  // 0: the map has no mission condition
    int32_t locationItem = 0;
    std::string nameCondition2;
    int32_t condition2 = 0;
    int32_t locationItem2 = 0;
    eng::TemplateRef mapPrefab;
    float showInter = 0;

    void fields(eng::FieldVisitor& f) {
        f("name", name);
        f("nameCondition1", nameCondition1);
        f("condition1", condition1);
        f("locationItem", locationItem);
        f("nameCondition2", nameCondition2);
        f("condition2", condition2);
        f("locationItem2", locationItem2);
        f("mapPrefab", mapPrefab);
        f("showInter", showInter);
    }
};

// Toys of one kind held during this run (starts from the data at every launch).
struct SaveItemFutile {
    static constexpr const char* kRecordName = "SaveItemFutile";
    int32_t id = 0;
    int32_t number = 0;
    void fields(eng::FieldVisitor& f) {
        f("id", id);
        f("number", number);
    }
};

// The toy tally of one kind as the in-game display shows it.
struct ItemFutile {
    static constexpr const char* kRecordName = "ItemFutile";
    std::string name;
    int32_t number = 0;
    void fields(eng::FieldVisitor& f) {
        f("name", name);
        f("number", number);
    }
};

// Pick-ups of one countable item kind on the current map, and the mission target.
struct TheNumberOfItems {
    static constexpr const char* kRecordName = "TheNumberOfItems";
    std::string name;
    int32_t number = 0;
    int32_t quantityToReach = 0;
    std::vector<int32_t> conditionOrdered;
    // What a delivery spot shows flying in when one of these is handed over.
    eng::TemplateRef itemPrefab;
    void fields(eng::FieldVisitor& f) {
        f("name", name);
        f("number", number);
        f("quantityToReach", quantityToReach);
        f("conditionOrdered", conditionOrdered);
        f("itemPrefab", itemPrefab);
    }
};

// Keys of one key id held on the current map.
struct NumberKey {
    static constexpr const char* kRecordName = "NumberKey";
    std::string name;
    int32_t number = 0;
    void fields(eng::FieldVisitor& f) {
        f("name", name);
        f("number", number);
    }
};

// The condition items of one condition slot placed in a map.
struct ItemCondition {
    static constexpr const char* kRecordName = "ItemCondition";
    std::vector<eng::Ref<eng::GameObject>> itemPrefab;
    void fields(eng::FieldVisitor& f) { f("itemPrefab", itemPrefab); }
};

// One patrol route of a chasing monster.
struct PointMove {
    static constexpr const char* kRecordName = "PointMove";
    std::vector<eng::Ref<eng::Transform>> point;
    void fields(eng::FieldVisitor& f) { f("point", point); }
};

// One colour puzzle: its pieces and what moves when all of them are solved.
// Pieces are the objects carrying the interactive-item component; its solved
// flag is read through that component's declared field "checkMiniGame".
struct MiniGame {
    static constexpr const char* kRecordName = "MiniGame";
    std::vector<eng::Ref<eng::GameObject>> items;
    Rotation rotations = Rotation::NONE;
    eng::Ref<eng::Transform> moveObj;
    float rotation = 0;
    void fields(eng::FieldVisitor& f) {
        f("items", items);
        f("rotations", rotations);
        f("moveObj", moveObj);
        f("rotation", rotation);
    }
};

// One revive checkpoint: a revived player appears at one of these points.
struct SpawnAgain {
    static constexpr const char* kRecordName = "SpawnAgain";
    std::vector<eng::Ref<eng::Transform>> pointSpawn;
    void fields(eng::FieldVisitor& f) { f("pointSpawn", pointSpawn); }
};
