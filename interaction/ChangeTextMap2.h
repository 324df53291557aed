#pragma once
#include <cstdint>

#include "platform/Component.h"

// The sign of the second map's colour floor: the colour the floor asks for.
class ChangeTextMap2 : public eng::Component {
    ENG_COMPONENT(ChangeTextMap2)
public:
    int32_t id = 0;
    void fields(eng::FieldVisitor& f) override { f("id", id); }
};
