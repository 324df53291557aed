#pragma once
#include <cstdint>

#include "platform/Component.h"

// What the second map's colour floor opens: the first time the player stands
// on the tile the sign asks for, the map's puzzle entry `sttMiniGame` moves
// its object (the cage over the valve room's egg) out of the way, with the
// colour puzzle's fanfare. It stays open: stepping off, or onto another
// colour, afterwards takes nothing back. Once open it stops looking.
class ColourFloorReward : public eng::Component {
    ENG_COMPONENT(ColourFloorReward)
public:
    int32_t sttMiniGame = 0;
    bool opened = false;

    void fields(eng::FieldVisitor& f) override {
        f("sttMiniGame", sttMiniGame);
        f("opened", opened);
    }
    void onFrame() override;
};
