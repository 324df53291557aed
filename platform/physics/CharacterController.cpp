/*
 * Runs a scripted move through the physics world and keeps its outcome on the controller.
 */
#include "platform/physics/CharacterController.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

ENG_REGISTER_COMPONENT(CharacterController);

uint32_t CharacterController::move(const Vec3& displacement) {
    // An early return leaves grounded_, flags_ and velocity_ as the previous move set them.
    if (!isActiveAndEnabled() || !isRegistered()) return kCollidedNone;
    const Vec3 before = transform().position();
    bool grounded = false;
    flags_ = registeredWorld()->moveController(*this, displacement, grounded);
    grounded_ = grounded;
    const double dt = world().time().deltaTime;
    // Uses the distance actually covered: 0.05 m in 0.02 s gives 2.5 m/s.
    velocity_ = dt > 0 ? (transform().position() - before) / static_cast<float>(dt) : Vec3(0);
    return flags_;
}

}  // namespace eng
