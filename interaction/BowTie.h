#pragma once
#include "interaction/Items.h"

// A bow tie the player can pick up; its kind and status say what taking it does.
class BowTie : public Items {
    ENG_COMPONENT(BowTie)
public:
    // Keeps its shared material: nothing recolours it.
    void onFirstFrame() override {}
};
