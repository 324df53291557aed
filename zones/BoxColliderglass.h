#pragma once
#include <vector>

#include "interaction/Items.h"

namespace eng {
class Rigidbody;
}

// A pane the drone breaks by flying into it: the intact pane goes, the broken
// one shows and its fragments are knocked along +x. An item, so a designer can
// also give it a door motion to bind.
class BoxColliderglass : public Items {
    ENG_COMPONENT(BoxColliderglass)
public:
    eng::Ref<eng::GameObject> glassFake;
    eng::Ref<eng::GameObject> glassReal;
    std::vector<eng::Ref<eng::Rigidbody>> fragmentsGlass;

    void fields(eng::FieldVisitor& f) override;
    void onTriggerEnter(eng::Collider& other) override;
};
