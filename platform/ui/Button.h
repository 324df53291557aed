#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

// Colour tints a selectable puts on its target graphic.
struct ColorTints {
    static constexpr const char* kRecordName = "ColorTints";
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    void fields(FieldVisitor& f);
};

// A clickable area. A click (down and up over the button) runs the data-bound
// `onClick` calls in order, then the code listeners. While `interactable` is
// false clicks do nothing, though the button still covers what lies below.
class Button : public Component, public PointerHandler {
    ENG_COMPONENT(Button)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the graphic on this object
    ColorTints colors;
    std::vector<PersistentCall> onClick;
    std::vector<std::function<void()>> onClickListeners;

    // Run-time state.
    bool pressed = false;

    void fields(FieldVisitor& f) override;
    void methods(MethodVisitor& m) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    // Keeps the tint in step when code sets `interactable` directly.
    void onLateFrame() override { applyTint(); }

    // Runs the click as a finger would (respects `interactable`).
    void click();
    void setInteractable(bool on);
    bool boundTo(std::string_view cls, std::string_view method) const { return anyBoundTo(onClick, cls, method); }
    // The graphic tinted: `targetGraphic` or the graphic on this object.
    Graphic* graphic() const;
    // Tint matching the current state.
    Color currentTint() const;

    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onPointerClick(const PointerEventData& e) override;

private:
    void applyTint();
    // The graphic on this object found last time, so the frame's tint does
    // not search the components again.
    mutable Ref<Graphic> found_;
};

}  // namespace eng
