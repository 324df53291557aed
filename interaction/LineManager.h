#pragma once
#include "platform/Component.h"

// Marks the object that holds a run of lamps; it has no behaviour of its own.
class LineManager : public eng::Component {
    ENG_COMPONENT(LineManager)
};
