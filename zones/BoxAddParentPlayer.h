#pragma once
#include "platform/Component.h"
#include "platform/Transform.h"

// On a moving platform: while the player stands inside, the player rides on
// `parentChair` (made its child again every physics step); leaving lets go.
class BoxAddParentPlayer : public eng::Component {
    ENG_COMPONENT(BoxAddParentPlayer)
public:
    eng::Ref<eng::Transform> parentChair;

    void fields(eng::FieldVisitor& f) override { f("parentChair", parentChair); }
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};
