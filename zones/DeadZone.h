#pragma once
#include "platform/Component.h"

// A fall or a trap: the player walking in loses the map at once, with no kill
// camera and without hiding the map's objects.
class DeadZone : public eng::Component {
    ENG_COMPONENT(DeadZone)
public:
    bool checkDie = false;  // no effect

    void fields(eng::FieldVisitor& f) override { f("checkDie", checkDie); }
    void onTriggerEnter(eng::Collider& other) override;
};
