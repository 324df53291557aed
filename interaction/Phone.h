#pragma once
#include "interaction/Items.h"

// The phone that unlocks the drone when taken.
class Phone : public Items {
    ENG_COMPONENT(Phone)
public:
    // Keeps its shared material: nothing recolours it.
    void onFirstFrame() override {}
};
