#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"

namespace eng {

struct PhysicsBody;
class PhysicsWorld;

// Lets the simulation move its object: the first solid collider on the same
// object gives the body its shape. A kinematic body is moved by scripts and
// tweens only, and pushes dynamic bodies out of its way.
class Rigidbody : public Component {
    ENG_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;          // kilograms
    float drag = 0.0f;          // linear damping, 0..1 per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;

    void fields(FieldVisitor& f) override {
        f("mass", mass);
        f("drag", drag);
        f("angularDrag", angularDrag);
        f("useGravity", useGravity);
        f("isKinematic", isKinematic);
        f("freezeRotation", freezeRotation);
    }

    // World-space velocity in metres per second; settable at any time, also
    // before the body has joined the simulation.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    // An instant change of momentum (newton seconds) in world space, through
    // the centre of mass. Ignored while kinematic.
    void addForce(const Vec3& impulse);
    // Between onEnable and onDisable (the body takes part in the simulation).
    bool live() const { return active_; }
    // Wakes the body after a script changed isKinematic, mass or gravity.
    void wakeUp();

    void onEnable() override;
    void onDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;  // the body of the collider it drives
    Vec3 pendingVelocity_{0, 0, 0};
    Vec3 pendingImpulse_{0, 0, 0};
    bool hasPendingVelocity_ = false;
    bool active_ = false;  // between onEnable and onDisable
};

}  // namespace eng
