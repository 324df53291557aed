#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

// An on/off switch: a click flips `isOn`; `graphic` (the check mark) is shown
// while on and `offGraphic`, when set, while off. A change runs
// `onValueChanged` (Dynamic calls receive the new state) and the listeners.
class Toggle : public Component, public PointerHandler {
    ENG_COMPONENT(Toggle)
public:
    bool interactable = true;
    bool isOn = false;
    Ref<Graphic> graphic;
    Ref<Graphic> offGraphic;
    std::vector<PersistentCall> onValueChanged;
    std::vector<std::function<void(bool)>> onValueChangedListeners;

    void fields(FieldVisitor& f) override;
    void methods(MethodVisitor& m) override;
    void onCreate() override { updateGraphics(); }

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void onPointerClick(const PointerEventData& e) override;

private:
    void updateGraphics();
};

}  // namespace eng
