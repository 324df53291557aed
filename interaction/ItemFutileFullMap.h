#pragma once
#include "interaction/Items.h"

// A door or slider of the toy machine; behaves exactly as any item.
class ItemFutileFullMap : public Items {
    ENG_COMPONENT(ItemFutileFullMap)
public:
    void MoveDoor() override { Items::MoveDoor(); }
    void MoveObj() override { Items::MoveObj(); }
};
