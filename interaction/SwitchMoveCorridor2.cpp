/*
 * Binds the second corridor switch to its partner, leaving the move itself to CorridorSwitch.
 */
#include "interaction/SwitchMoveCorridor2.h"

#include "interaction/SwitchMoveCorridor1.h"
#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(SwitchMoveCorridor2);

void SwitchMoveCorridor2::fields(eng::FieldVisitor& f) {
    f("isTriggered", isTriggered);
    f("corridor", corridor);
    f("player", player);
    f("switch1", switch1);
    f("corridorPosition", corridorPosition);
    f("corridorRotation", corridorRotation);
}

void SwitchMoveCorridor2::methods(eng::MethodVisitor& m) {
    // The cast makes the object's type match the class that MoveCorridor belongs to.
    m("MoveCorridor", static_cast<CorridorSwitch*>(this), &CorridorSwitch::MoveCorridor);
}

void SwitchMoveCorridor2::onCreate() {
    CorridorSwitch::onCreate();
    // switch1Ref is not among the fields: it is looked up here and stays empty when switch1 is
    // unset.
    if (switch1) switch1Ref = switch1->getComponent<SwitchMoveCorridor1>();
}

CorridorSwitch* SwitchMoveCorridor2::partnerSwitch() const { return switch1Ref.get(); }
