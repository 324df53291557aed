#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"

// Makes a Murrow appear (or, with `checkActiveMurrow`, peek) as the player
// passes, then hands over to the next zone `box`.
class BoxCheckMurrowLookAndDie : public eng::Component {
    ENG_COMPONENT(BoxCheckMurrowLookAndDie)
public:
    bool checkActiveMurrow = false;
    eng::Ref<eng::GameObject> box;
    eng::Ref<eng::GameObject> murrow;

    void fields(eng::FieldVisitor& f) override {
        f("checkActiveMurrow", checkActiveMurrow);
        f("box", box);
        f("murrow", murrow);
    }
    void onTriggerEnter(eng::Collider& other) override;
};
