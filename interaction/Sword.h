#pragma once
#include "interaction/Items.h"

// The blade that cuts wooden planks.
class Sword : public Items {
    ENG_COMPONENT(Sword)
};
