/*
 * Converts one finger's position into a stick vector and moves the ring and handle to match. A
 * press claims the pointer, places the ring and takes the first reading; drags of that pointer
 * update `input`, and its up clears everything. Readers go through horizontal() and vertical(),
 * which snap on demand and leave `input` raw.
 */
#include "platform/ui/FloatingJoystick.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace eng {

ENG_REGISTER_COMPONENT(FloatingJoystick);

void FloatingJoystick::fields(FieldVisitor& f) {
    f("handleRange", handleRange);
    f("deadZone", deadZone);
    f("axisOptions", axisOptions);
    f("snapX", snapX);
    f("snapY", snapY);
    f("background", background);
    f("handle", handle);
    f("onPress", onPress);
    f("onRelease", onRelease);
}

void FloatingJoystick::onCreate() {
    if (RectTransform* bg = background.get()) bg->gameObject().setActive(false);
}

void FloatingJoystick::onDisable() {
    // A finger held while the stick is switched off never reports its up
    // here; drop the press so the stick starts clean when enabled again.
    pressed = false;
    pointerId = -1;
}

float FloatingJoystick::radius() const {
    RectTransform* bg = background.get();
    // The result is a divisor in updateFromPointer, so a missing or empty ring gives 1, not 0.
    if (!bg) return 1;
    Vec2 s = bg->rectSize();
    float r = std::min(s.x, s.y) * 0.5f;
    return r > 0 ? r : 1;
}

float FloatingJoystick::horizontal() const { return snapX ? snap(input.x, true) : input.x; }
float FloatingJoystick::vertical() const { return snapY ? snap(input.y, false) : input.y; }

float FloatingJoystick::snap(float v, bool horizontalAxis) const {
    // Also keeps the division by `len` below away from zero, since `v` is one of the components of
    // `input`.
    if (v == 0) return 0;
    float sign = v > 0 ? 1.0f : -1.0f;
    if (axisOptions != AxisOptions::Both) return sign;
    // Angle between the stick and straight up, 0..180 degrees.
    float len = std::sqrt(input.x * input.x + input.y * input.y);
    float angle = std::acos(std::clamp(input.y / len, -1.0f, 1.0f)) * 57.29578f;
    // Input (0.3, 0.9) lies about 18 degrees from straight up, so horizontal reads 0 and vertical
    // 1; at (0.6, 0.6) the angle is 45 and both read 1.
    if (horizontalAxis) return (angle < 22.5f || angle > 157.5f) ? 0.0f : sign;
    return (angle > 67.5f && angle < 112.5f) ? 0.0f : sign;
}

void FloatingJoystick::resetInput() {
    input = {0, 0};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {0, 0};
    if (RectTransform* bg = background.get()) bg->gameObject().setActive(false);
}

void FloatingJoystick::updateFromPointer(Vec2 p) {
    float r = radius();
    Vec2 v = (p - backgroundCenter_) / r;
    // The unused axis is cleared before measuring, so sideways movement neither passes the dead
    // zone nor shortens the other axis.
    if (axisOptions == AxisOptions::Horizontal) v.y = 0;
    if (axisOptions == AxisOptions::Vertical) v.x = 0;
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    // With `<=`, a zero vector stays zero even when deadZone is 0. Beyond the dead zone the value
    // is not rescaled: with deadZone 0.2, a length of 0.25 stays 0.25. A finger 150 right of the
    // centre of a ring of radius 100 gives 1.5, cut to 1.
    if (len <= deadZone) v = {0, 0};
    else if (len > 1) v /= len;
    input = v;
    if (RectTransform* h = handle.get()) h->anchoredPosition = input * r * handleRange;
}

void FloatingJoystick::onPointerDown(const PointerEventData& e) {
    if (pressed && e.pointerId != pointerId) return;  // one finger steers
    pressed = true;
    pointerId = e.pointerId;
    backgroundCenter_ = e.position;
    if (RectTransform* bg = background.get()) {
        bg->setPivotScreenPosition(e.position);
        bg->gameObject().setActive(true);
        // Centre in layout space of the ring, where the handle's range is.
        Rect r = bg->layoutRect();
        // Differs from the finger when the pivot is not the middle: a 200x200 ring with pivot (0,
        // 0) pressed at (300, 200) has its centre at (400, 300).
        backgroundCenter_ = r.min() + r.size() * 0.5f;
    }
    updateFromPointer(e.position);
    Ref<FloatingJoystick> self(this);
    invokePersistentCalls(onPress, "FloatingJoystick \"" + gameObject().path() + "\"");
    for (size_t i = 0, n = onPressListeners.size(); self && i < n && i < onPressListeners.size(); ++i) {
        auto fn = onPressListeners[i];
        if (fn) fn();
    }
}

void FloatingJoystick::onDrag(const PointerEventData& e) {
    if (!pressed || e.pointerId != pointerId) return;
    updateFromPointer(e.position);
}

void FloatingJoystick::onPointerUp(const PointerEventData& e) {
    if (!pressed || e.pointerId != pointerId) return;
    pressed = false;
    pointerId = -1;
    // Cleared before the callbacks, so release handlers read a zero stick.
    resetInput();
    Ref<FloatingJoystick> self(this);
    invokePersistentCalls(onRelease, "FloatingJoystick \"" + gameObject().path() + "\"");
    for (size_t i = 0, n = onReleaseListeners.size(); self && i < n && i < onReleaseListeners.size(); ++i) {
        auto fn = onReleaseListeners[i];
        if (fn) fn();
    }
}

}  // namespace eng
