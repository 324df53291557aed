#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MathTypes.h"
#include "platform/Transform.h"

namespace eng {
class Rigidbody;
}

// The second map's Murrow sliding after the player: while `checkMove` is on
// it glides straight at the player at its own height, turned the way the
// player looks.
class MurrowMoveMap2 : public eng::Component {
    ENG_COMPONENT(MurrowMoveMap2)
public:
    eng::Vec3 wayPointPos{0, 0, 0};
    eng::Ref<eng::Transform> targetPlayer;
    eng::Ref<eng::GameObject> camMurrow;  // not used
    float speed = 4;                      // metres per second
    eng::Ref<eng::Rigidbody> rb;
    bool checkLose = false;  // not used
    bool checkMove = false;

    void fields(eng::FieldVisitor& f) override;
    void onFirstFrame() override;
    void onEnable() override;
    void onFrame() override;
};
