#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/ui/PointerHandler.h"

// The look area of the in-game display: measures how far the pressing finger
// moved since the previous frame, in screen pixels.
class FixedTouchField : public eng::Component, public eng::PointerHandler {
    ENG_COMPONENT(FixedTouchField)
public:
    eng::Vec2 TouchDist{0, 0};
    eng::Vec2 PointerOld{0, 0};
    int32_t PointerId = 0;
    bool Pressed = false;

    // The area needs a raycast-target graphic on its object for these to arrive.
    void onPointerDown(const eng::PointerEventData& e) override;
    void onPointerUp(const eng::PointerEventData& e) override;

    void fields(eng::FieldVisitor& f) override {
        f("TouchDist", TouchDist);
        f("PointerOld", PointerOld);
        f("PointerId", PointerId);
        f("Pressed", Pressed);
    }
    void onFrame() override;
};
