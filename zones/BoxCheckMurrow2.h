#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

class MurrowMoveMap2;

// Wakes (`checkMoveMurrow`), parks, or hides (`checkHideMurrow`) the second
// map's sliding Murrow as the player passes, then hands over to the next zone.
class BoxCheckMurrow2 : public eng::Component {
    ENG_COMPONENT(BoxCheckMurrow2)
public:
    eng::Ref<eng::GameObject> boxCheckMurrow;
    std::vector<eng::Ref<eng::GameObject>> objInMurrow;
    eng::Ref<MurrowMoveMap2> murrowMoveMap2;
    bool checkMoveMurrow = false;
    bool checkHideMurrow = false;

    void fields(eng::FieldVisitor& f) override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    void showAll(bool on);
};
