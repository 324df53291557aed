/*
 * Binds the first corridor switch to its partner, leaving the move itself to CorridorSwitch.
 */
#include "interaction/SwitchMoveCorridor1.h"

#include "interaction/SwitchMoveCorridor2.h"
#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(SwitchMoveCorridor1);

void SwitchMoveCorridor1::fields(eng::FieldVisitor& f) {
    f("isTriggered", isTriggered);
    f("corridor", corridor);
    f("player", player);
    f("switch2", switch2);
    f("corridorPosition", corridorPosition);
    f("corridorRotation", corridorRotation);
}

void SwitchMoveCorridor1::methods(eng::MethodVisitor& m) {
    // The cast makes the object's type match the class that MoveCorridor belongs to.
    m("MoveCorridor", static_cast<CorridorSwitch*>(this), &CorridorSwitch::MoveCorridor);
}

void SwitchMoveCorridor1::onCreate() {
    CorridorSwitch::onCreate();
    // switch2Ref is not among the fields: it is looked up here and stays empty when switch2 is
    // unset.
    if (switch2) switch2Ref = switch2->getComponent<SwitchMoveCorridor2>();
}

CorridorSwitch* SwitchMoveCorridor1::partnerSwitch() const { return switch2Ref.get(); }
