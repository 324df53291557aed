#pragma once
#include "platform/Component.h"
#include "platform/Transform.h"

namespace eng {
class NavMeshAgent;
}

// The smallest follower: every frame the agent on its own object heads for
// `point`.
class MoveEnemy : public eng::Component {
    ENG_COMPONENT(MoveEnemy)
public:
    eng::Ref<eng::NavMeshAgent> pathAgent;  // not used
    eng::Ref<eng::NavMeshAgent> m_Agent;
    eng::Ref<eng::Transform> point;

    void fields(eng::FieldVisitor& f) override;
    void onFirstFrame() override;
    void onFrame() override;
};
