#include "player/FixedTouchField.h"

#include "platform/ComponentRegistry.h"
#include "platform/World.h"

ENG_REGISTER_COMPONENT(FixedTouchField);

void FixedTouchField::onPointerDown(const eng::PointerEventData& e) {
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::onPointerUp(const eng::PointerEventData&) { Pressed = false; }

void FixedTouchField::onFrame() {
    if (!Pressed) {
        TouchDist = {0, 0};
        return;
    }
    // The id is used as an index into this frame's touches, as the look has
    // always done; with fewer touches the mouse stands in.
    const eng::Input& in = world().input();
    eng::Vec2 p = (PointerId >= 0 && PointerId < in.touchCount()) ? in.getTouch(PointerId).position
                                                                  : in.mousePosition();
    TouchDist = p - PointerOld;
    PointerOld = p;
}
