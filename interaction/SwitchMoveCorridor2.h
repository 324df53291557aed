/*
 * Gives CorridorSwitch this switch's own position, rotation and flag, and names
 * SwitchMoveCorridor1 as its partner.
 */
#pragma once
#include "interaction/CorridorSwitch.h"

class SwitchMoveCorridor1;

// Carries the corridor back and lets the player go of it.
class SwitchMoveCorridor2 : public CorridorSwitch {
    ENG_COMPONENT(SwitchMoveCorridor2)
public:
    SwitchMoveCorridor2() : CorridorSwitch({78.086f, 204.56f, -50.707f}, {0, -90, 0}, false) {}

    eng::Ref<eng::GameObject> switch1;
    eng::Ref<SwitchMoveCorridor1> switch1Ref;

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;

protected:
    // The object comes straight from the field, while partnerSwitch needs the lookup made in
    // onCreate.
    eng::GameObject* partnerObject() const override { return switch1.get(); }
    CorridorSwitch* partnerSwitch() const override;
};
