#pragma once
#include "interaction/Items.h"

// Bird food; its kind and status say what taking it does.
class FeedBird : public Items {
    ENG_COMPONENT(FeedBird)
};
