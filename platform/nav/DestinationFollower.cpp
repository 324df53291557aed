/*
 * Each frame compares the target's position with the one last sent, and passes it to the agent
 * only after a move of at least repathDistance or a change of target.
 */
#include "platform/nav/DestinationFollower.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace eng {

ENG_REGISTER_COMPONENT(DestinationFollower);

void DestinationFollower::onEnable() { hasSent_ = false; }

void DestinationFollower::onFrame() {
    Transform* t = target.get();
    if (!t) return;
    NavMeshAgent* a = agent.get();
    if (!a) {
        a = getComponent<NavMeshAgent>();
        if (!a) return;
        agent = a;
    }
    if (!a->isActiveAndEnabled()) {
        // The agent may lose its way while disabled, so it is sent afresh afterwards.
        hasSent_ = false;
        return;
    }
    const Vec3 p = t->position();
    if (hasSent_ && sentTarget_ == t && glm::length(p - sent_) < repathDistance) return;
    a->setDestination(p);
    sent_ = p;
    sentTarget_ = t;
    hasSent_ = true;
}

}  // namespace eng
