#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"

// Where the second map's Murrow gets the player: it shows the catch camera,
// which the Murrow's catch sequence watches for.
class BoxLoseGameMurrow : public eng::Component {
    ENG_COMPONENT(BoxLoseGameMurrow)
public:
    eng::Ref<eng::GameObject> camMurrow;

    void fields(eng::FieldVisitor& f) override { f("camMurrow", camMurrow); }
    void onTriggerEnter(eng::Collider& other) override;
};
