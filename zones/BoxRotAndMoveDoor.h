#pragma once
#include <cstdint>

#include "interaction/Items.h"

enum class TypeBox : int32_t { MOVE = 0, ROTATION = 1 };
ENG_ENUM_NAMES(TypeBox, {"MOVE", 0}, {"ROTATION", 1})

// A door a monster sets going: when a monster walks in (`typeBox` MOVE) the
// door's animator starts, once. A ROTATION box only carries the item's door
// motions for the designers to bind.
class BoxRotAndMoveDoor : public Items {
    ENG_COMPONENT(BoxRotAndMoveDoor)
public:
    TypeBox typeBox = TypeBox::MOVE;

    void MoveDoor() override { Items::MoveDoor(); }
    void MoveObj() override { Items::MoveObj(); }

    void fields(eng::FieldVisitor& f) override;
    void onTriggerEnter(eng::Collider& other) override;
};
