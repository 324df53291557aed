/*
 * Turns pointer events into a tint on one graphic and into click callbacks. Down and up set
 * `pressed`; together with `interactable` it selects the colour that applyTint writes to the
 * graphic. A click runs the data-bound calls first, then the code listeners.
 */
#include "platform/ui/Button.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace eng {

ENG_REGISTER_COMPONENT(Button);

void ColorTints::fields(FieldVisitor& f) {
    f("normalColor", normalColor);
    f("pressedColor", pressedColor);
    f("disabledColor", disabledColor);
}

void Button::fields(FieldVisitor& f) {
    f("interactable", interactable);
    f("targetGraphic", targetGraphic);
    f("colors", colors);
    f("onClick", onClick);
}

void Button::methods(MethodVisitor& m) {
    m("click", this, &Button::click);
    m("setInteractable", this, &Button::setInteractable);
}

void Button::onCreate() { applyTint(); }
void Button::onEnable() { applyTint(); }

void Button::onDisable() {
    pressed = false;
    applyTint();
}

Graphic* Button::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    // A graphic added later goes after the one found, which stays the first
    // until it is destroyed.
    if (Graphic* g = found_.get()) return g;
    Graphic* g = gameObject().getComponent<Graphic>();
    // A null result is stored too, so the search repeats on the next call until a graphic turns
    // up.
    found_ = g;
    return g;
}

Color Button::currentTint() const {
    // Disabled wins over pressed.
    if (!interactable) return colors.disabledColor;
    return pressed ? colors.pressedColor : colors.normalColor;
}

void Button::applyTint() {
    if (Graphic* g = graphic()) g->tint = currentTint();
}

void Button::setInteractable(bool on) {
    interactable = on;
    if (!on) pressed = false;
    applyTint();
}

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A callback may destroy this button, so `self` is tested before members are touched again.
    Ref<Button> self(this);
    std::string owner = "Button \"" + gameObject().path() + "\"";
    invokePersistentCalls(onClick, owner);
    if (!self) return;
    // Listeners may add or remove listeners; run the ones present at the click.
    size_t n = onClickListeners.size();
    // The second bound covers a list that shrinks: with 3 listeners, if the first removes the
    // other two, the loop ends at i = 1.
    for (size_t i = 0; i < n && i < onClickListeners.size(); ++i) {
        // Copied, so a listener that changes the list does not destroy the function being run.
        auto fn = onClickListeners[i];
        if (fn) fn();
        if (!self) return;
    }
}

void Button::onPointerDown(const PointerEventData&) {
    if (!interactable) return;
    pressed = true;
    applyTint();
}

void Button::onPointerUp(const PointerEventData&) {
    pressed = false;
    applyTint();
}

void Button::onPointerClick(const PointerEventData&) { click(); }

}  // namespace eng
