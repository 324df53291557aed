#pragma once
#include <cstdint>

#include "platform/MathTypes.h"

namespace eng {

class GameObject;

struct PointerEventData {
    int32_t pointerId = 0;      // touch finger id; the mouse is 0
    Vec2 position{0, 0};        // reference pixels, origin bottom left
    Vec2 pressPosition{0, 0};   // where this press went down
    Vec2 delta{0, 0};           // movement since the previous event of this pointer
    GameObject* pressTarget = nullptr;  // object that took the press
};

// Components implement this (alongside eng::Component) to receive pointer
// events from the UI system. An event goes to the object hit (the topmost
// raycast-target graphic under the pointer) or, when that object has no
// handler, to its nearest ancestor with one; every handler on that object
// gets it. After a down, the same object receives the drags and the up of
// that pointer wherever it moves; a click follows the up when the pointer is
// released over the object that took the press.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    virtual void onPointerClick(const PointerEventData&) {}
};

}  // namespace eng
