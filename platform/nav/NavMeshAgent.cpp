/*
 * Hands each request to the Navigation in nav_, which does the walking. While nav_ is null,
 * requests act on the agent's own fields or transform, and queries answer zero or false.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/ComponentRegistry.h"
#include "platform/World.h"
#include "platform/nav/Navigation.h"

namespace eng {

ENG_REGISTER_COMPONENT(NavMeshAgent);

// Navigation must not keep a pointer to a destroyed agent.
NavMeshAgent::~NavMeshAgent() {
    if (nav_) nav_->remove(*this);
}

void NavMeshAgent::onEnable() { Navigation::of(world()).add(*this); }

void NavMeshAgent::onDisable() {
    if (nav_) nav_->remove(*this);
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    if (!nav_) {
        // Disabled: remembered for when it is enabled again.
        destination_ = target;
        // The false means only that nothing walks yet: the pending flag marks the destination as
        // still to be handed over.
        hasDestination_ = true;
        destinationPending_ = true;
        return false;
    }
    return nav_->setDestination(*this, target);
}

bool NavMeshAgent::warp(const Vec3& position) {
    if (!nav_) {
        // Without a navigation the position is used as given, not snapped to the mesh.
        transform().setPosition(position);
        return false;
    }
    return nav_->warp(*this, position);
}

void NavMeshAgent::resetPath() {
    if (nav_)
        nav_->resetPath(*this);
    else
        hasDestination_ = destinationPending_ = false;
}

float NavMeshAgent::remainingDistance() const { return nav_ ? nav_->remainingDistance(*this) : 0.0f; }
Vec3 NavMeshAgent::velocity() const { return nav_ ? nav_->velocity(*this) : Vec3(0); }
bool NavMeshAgent::isOnNavMesh() const { return nav_ && nav_->onMesh(*this); }

}  // namespace eng
