#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/ChapterRecords.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

class Items;
namespace eng {
class Camera;
class CameraBrain;
}

// The player uses the world by looking: every frame a ray from the main
// camera through the screen centre picks the object under the view, the use
// button shows while it rests on something usable, and a use (the button or
// H) runs the one action the object's kind and status call for. A use locks
// further uses for half a second.
class SelectionManager : public eng::Component {
    ENG_COMPONENT(SelectionManager)
public:
    static inline eng::Ref<SelectionManager> ins;

    std::string itemsTag = "Items";
    std::string droneTag = "ItemsDrone";
    eng::Ref<eng::Transform> _selection;
    eng::Ref<eng::GameObject> usePlayerBtn;
    // While this popup is up the selection holds even when the ray misses.
    eng::Ref<eng::GameObject> popupUse;
    eng::Ref<eng::GameObject> lookPad;
    eng::Vec2 oldVector{0, 0};
    float distanceRaycast = 10;  // metres
    bool canDrop = false;         // the use lock

    // Uses the selection unless a use is cooling down.
    void Shooting();
    // Uses the selection now, lock or not.
    void Shoot();
    eng::Routine IEShooting();
    // Pays a toy door with toys, or offers the advertisement when short of them.
    void MoveItemCheckToys(Items& item);
    // What a watched advertisement buys at an advertisement door.
    void ShowRewardsDoor(Items& item);

    // One toy-door payment from the per-kind tallies: a single pass taking at
    // most two of each kind until `cost` are taken. Returns how many were taken.
    static int32_t takeToys(std::vector<SaveItemFutile>& kinds, int32_t cost);
    // The advertisement's grant when the door stays shut: from empty tallies,
    // up to two of each kind in index order until `count` are granted.
    static int32_t grantToys(std::vector<SaveItemFutile>& kinds, int32_t count);

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onDestroy() override;
    // After the look has turned the view, so the button follows what is drawn.
    void onLateFrame() override;

private:
    void pickUpBookkeeping(Items& item, int32_t kind);
    void refreshToyRow(bool onlyEmpty, bool whiteWhenHeld);
    eng::Ref<eng::Camera> camera_;
    eng::Ref<eng::CameraBrain> brain_;
};
