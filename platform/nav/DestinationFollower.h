#pragma once
#include "platform/Component.h"
#include "platform/nav/NavMeshAgent.h"

namespace eng {

// While enabled, keeps an agent's destination on a target transform. The
// agent is the one on this object unless `agent` names another.
class DestinationFollower : public Component {
    ENG_COMPONENT(DestinationFollower)
public:
    Ref<Transform> target;
    Ref<NavMeshAgent> agent;
    // The target must move this far before the agent is sent again; keeps a
    // crawling target from asking for a new path every frame.
    float repathDistance = 0.1f;

    void fields(FieldVisitor& f) override {
        f("target", target);
        f("agent", agent);
        f("repathDistance", repathDistance);
    }

    void onEnable() override;
    void onFrame() override;

private:
    Vec3 sent_{0, 0, 0};
    Ref<Transform> sentTarget_;
    bool hasSent_ = false;
};

}  // namespace eng
