/*
 * Keeps a number inside its range, moves the fill and handle anchors to match it, and reports
 * changes. Presses and drags go through valueAt, which turns a screen position into a value, and
 * then through setValue into the shared set, which clamps, stores, redraws and only then notifies.
 * Callbacks therefore see the new value and anchors already in place. They may also destroy the
 * slider, so set checks for that between calls.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace eng {

ENG_REGISTER_COMPONENT(Slider);

void Slider::fields(FieldVisitor& f) {
    f("interactable", interactable);
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("wholeNumbers", wholeNumbers);
    f("value", value);
    f("direction", direction);
    f("fillRect", fillRect);
    f("handleRect", handleRect);
    f("onValueChanged", onValueChanged);
}

void Slider::methods(MethodVisitor& m) { m("setValue", this, &Slider::setValue); }

void Slider::onCreate() {
    // A scene may hold a value outside its range; show the clamped one.
    value = clampValue(value);
    updateVisuals();
}

// The bounds are sorted first because std::clamp needs lo <= hi, so a minValue above maxValue
// still works. NaN would not be caught by the clamp, so it becomes the lower bound.
float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    // An unchanged value notifies nobody, but the anchors are still refreshed, which picks up a
    // changed range, direction or rect.
    if (v == value) {
        updateVisuals();
        return;
    }
    value = v;
    updateVisuals();
    if (!notify) return;
    Ref<Slider> self(this);
    MethodArg arg;
    arg.kind = MethodArg::Kind::Float;
    arg.f = v;
    invokePersistentCalls(onValueChanged, "Slider \"" + gameObject().path() + "\"", &arg);
    if (!self) return;
    // Fixing the count here stops a callback that adds listeners from lengthening the loop, and
    // the second bound covers a list that shrinks. Each function is copied so that it outlives
    // changes to the vector while it runs.
    size_t n = onValueChangedListeners.size();
    for (size_t i = 0; i < n && i < onValueChangedListeners.size(); ++i) {
        auto fn = onValueChangedListeners[i];
        if (fn) fn(v);
        if (!self) return;
    }
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0;
    // Works for an inverted range too: min 10, max 0 and value 2 give -8 / -10 = 0.8.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

float Slider::valueAt(Vec2 p) const {
    Rect r;
    RectTransform* h = handleRect.get();
    RectTransform* area = h ? h->parentRect() : nullptr;
    if (area) r = area->screenRect();
    else if (auto* own = gameObject().getComponent<RectTransform>()) r = own->screenRect();
    else return value;
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    float span = vertical ? r.height : r.width;
    float t = span > 0 ? (vertical ? (p.y - r.y) : (p.x - r.x)) / span : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    // On a RightToLeft slider 200 wide, a press 50 from the left edge gives t = 0.25, flipped here
    // to 0.75.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    return clampValue(minValue + (maxValue - minValue) * t);
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* fr = fillRect.get()) {
        if (reversed) {
            fr->anchorMin[axis] = 1 - t;
            fr->anchorMax[axis] = 1;
        } else {
            fr->anchorMin[axis] = 0;
            fr->anchorMax[axis] = t;
        }
    }
    if (RectTransform* hr = handleRect.get()) {
        float a = reversed ? 1 - t : t;
        hr->anchorMin[axis] = a;
        hr->anchorMax[axis] = a;
    }
}

void Slider::onPointerDown(const PointerEventData& e) {
    if (!interactable) return;
    setValue(valueAt(e.position));
}

void Slider::onDrag(const PointerEventData& e) {
    if (!interactable) return;
    setValue(valueAt(e.position));
}

}  // namespace eng
