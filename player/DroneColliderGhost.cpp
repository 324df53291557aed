/*
 * Switches its own object off when something tagged as the drone enters its trigger; anything else
 * leaves it in place.
 */
#include "player/DroneColliderGhost.h"

#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

ENG_REGISTER_COMPONENT(DroneColliderGhost);

void DroneColliderGhost::onTriggerEnter(eng::Collider& other) { Enter(other.gameObject()); }

void DroneColliderGhost::Enter(eng::GameObject& other) {
    if (other.compareTag(PreConsts::TAG_DRONE)) gameObject().setActive(false);
}
