/*
 * Holds an on/off state, enables the graphic that matches it and reports changes. A click goes
 * through setIsOn, which stores the state and swaps the graphics before any callback runs, so
 * callbacks can already read the new state.
 */
#include "platform/ui/Toggle.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace eng {

ENG_REGISTER_COMPONENT(Toggle);

void Toggle::fields(FieldVisitor& f) {
    f("interactable", interactable);
    f("isOn", isOn);
    f("graphic", graphic);
    f("offGraphic", offGraphic);
    f("onValueChanged", onValueChanged);
}

void Toggle::methods(MethodVisitor& m) { m("setIsOn", this, &Toggle::setIsOn); }

void Toggle::updateGraphics() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn);
    if (Graphic* g = offGraphic.get()) g->setEnabled(!isOn);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn = on;
    updateGraphics();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    setIsOnWithoutNotify(on);
    Ref<Toggle> self(this);
    MethodArg arg;
    arg.kind = MethodArg::Kind::Bool;
    arg.b = on;
    invokePersistentCalls(onValueChanged, "Toggle \"" + gameObject().path() + "\"", &arg);
    // n is fixed before the loop, so a callback that adds listeners cannot lengthen it.
    for (size_t i = 0, n = onValueChangedListeners.size(); self && i < n && i < onValueChangedListeners.size(); ++i) {
        auto fn = onValueChangedListeners[i];
        if (fn) fn(on);
    }
}

void Toggle::onPointerClick(const PointerEventData&) {
    if (interactable) setIsOn(!isOn);
}

}  // namespace eng
