#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace eng {

enum class AxisOptions : int32_t { Both = 0, Horizontal = 1, Vertical = 2 };

// An on-screen stick that appears where the finger lands. Its own object is
// the touch area (it needs a raycast-target graphic, which may be fully
// transparent); `background` is the ring moved under the finger and shown
// while pressed, `handle` (a child of the background) follows the finger
// within `handleRange` x the ring's radius.
//
// `input` is the raw stick vector, each axis -1..1 and at most length 1;
// movements shorter than `deadZone` (fraction of the radius) read 0. Code may
// zero it (`input = {}`) and hide the background to freeze the stick; the next
// press starts over. `horizontal()` / `vertical()` apply the snapping: a
// snapped axis reads -1, 0 or 1 depending on the stick's direction (on both
// axes, within 22.5 degrees of the other axis counts as 0).
class FloatingJoystick : public Component, public PointerHandler {
    ENG_COMPONENT(FloatingJoystick)
public:
    float handleRange = 1;
    float deadZone = 0;
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    std::vector<PersistentCall> onPress;    // finger down on the area
    std::vector<PersistentCall> onRelease;  // that finger up
    std::vector<std::function<void()>> onPressListeners;
    std::vector<std::function<void()>> onReleaseListeners;

    // Run-time state.
    Vec2 input{0, 0};
    bool pressed = false;
    int32_t pointerId = -1;

    void fields(FieldVisitor& f) override;
    void onCreate() override;
    void onDisable() override;

    float horizontal() const;
    float vertical() const;
    Vec2 direction() const { return {horizontal(), vertical()}; }
    // Zeroes the stick, centres the handle and hides the background.
    void resetInput();

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;

private:
    void updateFromPointer(Vec2 screenPoint);
    float snap(float value, bool horizontalAxis) const;
    float radius() const;
    Vec2 backgroundCenter_{0, 0};
};

}  // namespace eng

ENG_ENUM_NAMES(eng::AxisOptions, {"Both", 0}, {"Horizontal", 1}, {"Vertical", 2})
