#pragma once
#include "interaction/Items.h"

// A door that shuts itself behind the player: walking in plays the pick-up
// chime and runs the item's own door motion and slide (its `animMove`,
// `movePosition`, `distanceMove` say which way the leaf goes), once.
class BoxCloseDoor : public Items {
    ENG_COMPONENT(BoxCloseDoor)
public:
    bool playMiniGame = false;  // kept for the designers; nothing reads it

    void MoveDoor() override { Items::MoveDoor(); }
    void MoveObj() override { Items::MoveObj(); }

    void fields(eng::FieldVisitor& f) override;
    void onTriggerEnter(eng::Collider& other) override;
};
