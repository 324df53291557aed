#pragma once
#include "interaction/Items.h"

// The first map's paper: using it opens the scribbled map on the display.
class ShowPaper : public Items {
    ENG_COMPONENT(ShowPaper)
};
