#pragma once
#include <cstdint>

#include "interaction/Items.h"

// One panel of the first map's colour puzzle: each use steps its colour on;
// it is solved while it shows its target colour.
class MiniGameChangeColor : public Items {
    ENG_COMPONENT(MiniGameChangeColor)
public:
    int32_t count = 0;       // the colour shown, an index into `color`
    int32_t maxCount = 0;    // how many colours the panel cycles through
    int32_t colorEnemy = 0;  // the target colour

    void MiniGame1Map1() override;

    void fields(eng::FieldVisitor& f) override;
};
