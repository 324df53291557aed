#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/Routine.h"

// The placed ending: the player is stopped at the end of the map, turned to
// look at it, and the win screen follows after a long look.
class BoxCheckEndGame : public eng::Component {
    ENG_COMPONENT(BoxCheckEndGame)
public:
    // Where the player is put (world x, z; its height is kept) and how it
    // looks (pitch, yaw degrees): each map's end area has its own.
    eng::Vec2 posPlayer{7, -127};
    eng::Vec2 angleCam{10, 90};

    void Enter(eng::GameObject& other);
    eng::Routine IeEndGame();

    void fields(eng::FieldVisitor& f) override {
        f("posPlayer", posPlayer);
        f("angleCam", angleCam);
    }
    void onTriggerEnter(eng::Collider& other) override;
};
