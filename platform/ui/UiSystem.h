#pragma once
#include <cstdint>
#include <vector>

#include "platform/Ref.h"
#include "platform/World.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class Graphic;

// Delivers this frame's pointer events (World::input().pointerEvents(), in
// arrival order) to the UI: hit-tests raycast-target graphics from the top of
// the draw order down and hands down / drag / up / click to the handlers (see
// PointerHandler.h). Several fingers press different objects at once. Runs in
// beginFrame, so components see this frame's presses in their onFrame.
// A press that lands on no graphic, or on one that passes presses to the
// world (Graphic::passToWorld), follows a physics ray from the main camera
// through the pointer: the collider hit, or its nearest ancestor, takes the
// press when it has a pointer handler; otherwise the graphic (if any) does.
class UiSystem : public EngineSystem {
public:
    UiSystem();
    void beginFrame(World& world) override;
    void sceneUnloading(World& world) override;

    // Topmost raycast-target graphic at `screenPoint`, or nullptr.
    Graphic* raycast(const World& world, Vec2 screenPoint);
    // The object that would take a press at `screenPoint` (the hit object or
    // its nearest ancestor with a pointer handler), or nullptr.
    GameObject* pressTargetAt(const World& world, Vec2 screenPoint);
    // The world object with a pointer handler under `screenPoint`, seen from
    // the main camera, or nullptr.
    GameObject* worldTargetAt(const World& world, Vec2 screenPoint);
    // Whether a pointer is held on some UI object.
    bool isPointerOverUi(int32_t pointerId) const;
    // The object holding the press of `pointerId`, or nullptr.
    GameObject* pressTarget(int32_t pointerId) const;

private:
    struct PointerState {
        int32_t id = -1;
        Ref<GameObject> target;
        Vec2 pressPosition{0, 0};
        Vec2 lastPosition{0, 0};
        bool active = false;
    };
    PointerState* state(int32_t id, bool create);
    void deliverDown(World& world, const PointerEvent& e);
    void deliverMove(const PointerEvent& e);
    void deliverUp(World& world, const PointerEvent& e, bool allowClick = true);
    static void handlersOf(GameObject& o, std::vector<PointerHandler*>& out);
    static GameObject* handlingAncestor(GameObject* o);

    std::vector<PointerState> pointers_;
    std::vector<PointerHandler*> handlers_;     // scratch, reused every event
    std::vector<Graphic*> graphics_;            // scratch
    std::vector<class Canvas*> canvases_;       // scratch
};

// Adds the UI system to the world once and returns it.
UiSystem* installUi(World& world);

}  // namespace eng
