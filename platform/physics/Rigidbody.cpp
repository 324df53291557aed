/*
 * Passes velocity and impulse calls to the physics world while body_ links a collider's body, and
 * holds them in pending fields otherwise.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

ENG_REGISTER_COMPONENT(Rigidbody);

Rigidbody::~Rigidbody() {
    // The world is ending (no onDisable): the collider's body, which may go
    // after us, must not reach back.
    active_ = false;
    if (body_) body_->rigidbody = nullptr;
}

void Rigidbody::onEnable() {
    // Set before the refresh, so live() is already true while the colliders are re-created.
    active_ = true;
    PhysicsWorld::of(world()).refreshObject(gameObject());
}

void Rigidbody::onDisable() {
    active_ = false;
    // Unlike of(), this lookup does not add a physics world when there is none.
    if (PhysicsWorld* p = world().system<PhysicsWorld>()) p->refreshObject(gameObject());
}

Vec3 Rigidbody::velocity() const {
    if (body_) return PhysicsWorld::of(world()).bodyVelocity(*body_);
    return hasPendingVelocity_ ? pendingVelocity_ : Vec3(0);
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (body_) {
        PhysicsWorld::of(world()).setBodyVelocity(*body_, v);
        return;
    }
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? PhysicsWorld::of(world()).bodyAngularVelocity(*body_) : Vec3(0);
}

// Without a body, impulses add up, where setVelocity keeps the last value: 2 then 3 along x leaves
// 5 pending.
void Rigidbody::addForce(const Vec3& impulse) {
    if (body_)
        PhysicsWorld::of(world()).applyImpulse(*body_, impulse);
    else
        pendingImpulse_ += impulse;
}

void Rigidbody::wakeUp() {
    if (body_) PhysicsWorld::of(world()).wake(*body_);
}

}  // namespace eng
