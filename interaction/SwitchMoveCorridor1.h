/*
 * Gives CorridorSwitch this switch's own position, rotation and flag, and names
 * SwitchMoveCorridor2 as its partner.
 */
#pragma once
#include "interaction/CorridorSwitch.h"

class SwitchMoveCorridor2;

// Carries the corridor off with the player riding inside it.
class SwitchMoveCorridor1 : public CorridorSwitch {
    ENG_COMPONENT(SwitchMoveCorridor1)
public:
    SwitchMoveCorridor1() : CorridorSwitch({12.4f, 111.6f, -77.9f}, {0, 0, 0}, true) {}

    eng::Ref<eng::GameObject> switch2;
    eng::Ref<SwitchMoveCorridor2> switch2Ref;

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;

protected:
    eng::GameObject* partnerObject() const override { return switch2.get(); }
    // Defined in the .cpp because turning a SwitchMoveCorridor2 pointer into its base needs the
    // full class.
    CorridorSwitch* partnerSwitch() const override;
};
