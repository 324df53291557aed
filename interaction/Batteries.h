#pragma once
#include "interaction/Items.h"

// A drone battery. Taking it is the use dispatch's; it never opens anything.
class Batteries : public Items {
    ENG_COMPONENT(Batteries)
public:
    // Never a door.
    void MoveDoor() override {}
};
