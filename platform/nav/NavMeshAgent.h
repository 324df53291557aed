#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"

namespace eng {

class Navigation;

// Walks its object over the navigation mesh toward a destination, avoiding
// other agents, and keeps the object's transform on the agent. Placed on the
// mesh where its object stands when it is enabled (or when a script moves the
// object); disabled, it leaves the object where it is. A destination off the
// mesh or out of reach sends it to the nearest point it can reach.
class NavMeshAgent : public Component {
    ENG_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;          // maximum, metres per second
    float acceleration = 8.0f;   // metres per second squared
    float angularSpeed = 120.0f; // degrees per second the object turns toward its motion
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;     // height of the object's origin above the mesh
    bool isStopped = false;      // halts the walk; the destination is kept
    bool updateRotation = true;

    void fields(FieldVisitor& f) override {
        f("speed", speed);
        f("acceleration", acceleration);
        f("angularSpeed", angularSpeed);
        f("radius", radius);
        f("height", height);
        f("baseOffset", baseOffset);
        f("isStopped", isStopped);
        f("updateRotation", updateRotation);
    }
    void methods(MethodVisitor& m) override {
        m("Stop", this, &NavMeshAgent::stop);
        m("Resume", this, &NavMeshAgent::resume);
        m("ResetPath", this, &NavMeshAgent::resetPath);
    }

    // Heads for `target`; false when the agent cannot be placed or the target
    // is nowhere near the mesh (the agent then keeps its old destination).
    // May be called before the mesh exists: the walk starts once it does.
    bool setDestination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Moves the agent (and its object) to `position` on the mesh at once.
    bool warp(const Vec3& position);
    void resetPath();
    void stop() { isStopped = true; }
    void resume() { isStopped = false; }
    // Path length left to the (reachable) destination; 0 without one.
    float remainingDistance() const;
    Vec3 velocity() const;
    bool isOnNavMesh() const;

    void onEnable() override;
    void onDisable() override;
    ~NavMeshAgent() override;

private:
    friend class Navigation;
    Navigation* nav_ = nullptr;
    int crowdIndex_ = -1;
    Vec3 destination_{0, 0, 0};
    bool hasDestination_ = false;
    bool destinationPending_ = false;  // not yet handed to the crowd
    bool stoppedInCrowd_ = false;
    bool placeFailed_ = false;
    Vec3 written_{0, 0, 0};            // where we last put the object
    float yaw_ = 0;
    float pushed_[5] = {0, 0, 0, 0, 0};  // speed, acceleration, radius, height (as in the crowd)
};

}  // namespace eng
