#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace eng {

enum class SliderDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value between `minValue` and `maxValue`, set by pressing or dragging along
// the slider's rectangle (or the parent rectangle of `handleRect` when there
// is one, so the handle's travel matches the finger). `fillRect` and
// `handleRect` follow the value through their anchors. A change of value runs
// `onValueChanged` (Dynamic calls receive the new value) and the listeners.
class Slider : public Component, public PointerHandler {
    ENG_COMPONENT(Slider)
public:
    bool interactable = true;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<PersistentCall> onValueChanged;
    std::vector<std::function<void(float)>> onValueChangedListeners;

    void fields(FieldVisitor& f) override;
    void methods(MethodVisitor& m) override;
    void onCreate() override;

    // Clamped to the range (and rounded with wholeNumbers); notifies on change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // Value that a pointer at `screenPoint` selects.
    float valueAt(Vec2 screenPoint) const;

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;

private:
    float clampValue(float v) const;
    void updateVisuals();
    void set(float v, bool notify);
};

}  // namespace eng

ENG_ENUM_NAMES(eng::SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3})
