#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace eng {
class Rigidbody;
}

// A pane the drone breaks by flying into it: the intact pane goes, the broken
// one shows and its fragments are knocked along +x.
class BoxColliderglass : public eng::Component {
    ENG_COMPONENT(BoxColliderglass)
public:
    eng::Ref<eng::GameObject> glassFake;
    eng::Ref<eng::GameObject> glassReal;
    std::vector<eng::Ref<eng::Rigidbody>> fragmentsGlass;

    void fields(eng::FieldVisitor& f) override;
    void onTriggerEnter(eng::Collider& other) override;
};
