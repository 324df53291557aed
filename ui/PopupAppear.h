#pragma once
#include "platform/Component.h"
#include "platform/Transform.h"

// A popup's panel grows back in each time the popup opens: its close shrinks
// the panel to nothing and leaves it there.
class PopupAppear : public eng::Component {
    ENG_COMPONENT(PopupAppear)
public:
    eng::Ref<eng::Transform> panel;
    float duration = 0.2f;

    void fields(eng::FieldVisitor& f) override;
    void onEnable() override;
};
