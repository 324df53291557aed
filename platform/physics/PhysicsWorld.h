#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Camera.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"

namespace eng {

class CharacterController;
class Rigidbody;
struct PhysicsWorldImpl;

// The rigid-body world (single precision) behind every collider. One per
// World: installPhysics(world) adds it, and the first collider to be enabled
// adds it too if nobody did.
//
// Each fixed step it takes the colliders' places from their objects (so tweens
// and scripts move them), simulates, writes moved rigid bodies back to their
// objects, and gathers trigger and collision enter/stay/exit. The gathered
// events are handed out in afterPhysicsStep, on the main thread, to every live
// component of both objects, so handlers may move, enable, disable or destroy
// anything. A collider that leaves the world (disabled, deactivated,
// destroyed) ends its contacts: the exit reaches the other side only while
// both colliders still exist, so an exit never names a destroyed collider.
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The physics world of `world`, added on first use.
    static PhysicsWorld& of(World& world);

    // Project-wide: rays and overlap tests do not see trigger colliders, so an
    // invisible zone never stands between the view and what the player uses.
    bool queriesHitTriggers = false;
    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // ---- queries (outside the step as well; they see every collider where it
    // was last placed) ----
    // Closest hit along the ray within maxDistance on the layers of `mask`.
    bool raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
        return raycast(ray, maxDistance, kDefaultRaycastLayers, hit);
    }
    // Whether a sphere overlaps any collider on the layers of `mask`.
    bool checkSphere(const Vec3& center, float radius, LayerMask mask,
                     QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // Every collider the sphere overlaps, appended to `out` (each once).
    size_t overlapSphere(const Vec3& center, float radius, LayerMask mask, std::vector<Collider*>& out,
                         QueryTriggers triggers = QueryTriggers::UseGlobal) const;

    // ---- engine hooks ----
    void physicsStep(World& world, double dt) override;
    void afterPhysicsStep(World& world) override;

    // ---- for the components ----
    void add(Collider& c);
    void remove(Collider& c);
    // Re-creates the colliders of an object (a rigid body came or went).
    void refreshObject(GameObject& obj);
    // Brings one collider's place up to date with its object now.
    void syncNow(Collider& c);
    // Sweeps the controller's capsule; see CharacterController::move.
    uint32_t moveController(CharacterController& cc, const Vec3& displacement, bool& grounded);

    // Rigid-body state for Rigidbody.
    Vec3 bodyVelocity(const PhysicsBody& b) const;
    void setBodyVelocity(PhysicsBody& b, const Vec3& v);
    Vec3 bodyAngularVelocity(const PhysicsBody& b) const;
    void applyImpulse(PhysicsBody& b, const Vec3& impulse);
    void wake(PhysicsBody& b);

    size_t colliderCount() const;
    // How the world treats a registered collider now: "static" (never moved),
    // "mover" (follows its object) or "dynamic" (moved by the simulation);
    // empty when it is not registered (tools that rebuild a map elsewhere).
    const char* roleOf(const Collider& c) const;
    // Pairs of colliders whose bounds overlap in the broad phase, each a
    // candidate for narrow-phase contact work every step (for tests and
    // benchmarks).
    size_t pairCount() const;
    // Blocks the physics library took from the heap since start-up; one it
    // freed and took again is reused, not counted (for the benchmarks'
    // steady-state check).
    static uint64_t libraryAllocations();

private:
    void applyBodySettings(PhysicsBody& b);
    void refreshBodyState(PhysicsBody& b);
    void syncAll();
    void writeBack();
    void gatherContacts();
    // Another registered collider body on the same object as `c` / as `b`.
    static PhysicsBody* siblingBody(const Collider& c);
    PhysicsBody* registeredSibling(const PhysicsBody& b) const;
    void deliver(Collider& self, Collider& other, int type, bool trigger, const Vec3& point, const Vec3& normal,
                 const Vec3& relativeVelocity);
    size_t overlapImpl(const Vec3& center, float radius, LayerMask mask, std::vector<Collider*>* out,
                       QueryTriggers triggers) const;
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

// Adds the physics world and the navigation (eng::Navigation) to `world`,
// once, and returns the physics world. Install them at start-up: systems
// added lazily by a first collider or agent must not appear while the world
// is running its systems' hooks (a button handler instantiating the first
// map, say).
PhysicsWorld& installPhysics(World& world);

}  // namespace eng
