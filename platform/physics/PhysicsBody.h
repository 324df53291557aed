#pragma once
// Private to the physics module: the library's view of one collider. Included
// only by the module's own .cpp files (it brings in the library's headers).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "platform/MathTypes.h"
#include "platform/Transform.h"

namespace eng {

class Collider;
class Rigidbody;

// The transform keeps its world pose until something above it moves, so the
// step's hundreds of asks cost a look-up each for what stood still.
inline Pose worldPose(const Transform& t) { return t.worldPose(); }

enum class BodyKind : uint8_t {
    Static,   // never moved so far: meets bodies only
    Mover,    // follows its object (moved by scripts, tweens, controllers)
    Dynamic,  // a rigid body's shape; the simulation moves the object
};

// Queued on the world's list of moved bodies by its transform when that moves.
struct PhysicsBody : TransformListener {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, for the step's look at what moved
    Rigidbody* rigidbody = nullptr;  // set for Dynamic
    uint32_t id = 0;
    // Which object a trigger sees: the colliders of one object share this
    // (the id of the first of them registered), so a zone hears one entry
    // when the player's controller and capsule both step in.
    uint32_t ownerId = 0;
    size_t index = 0;  // in the world's list
    BodyKind kind = BodyKind::Static;
    int group = 0;
    bool trigger = false;
    bool hasRigidbody = false;  // a rigid body moves this object (collision events need one)
    bool kinematic = false;
    bool useGravity = true;
    float mass = 1;
    float params[3] = {0, 0, 0};
    Vec3 center{0, 0, 0};
    Pose pose;  // of the object, as the world last saw it
    bool rebuilding = false;  // its shape changed: made again at the end of the step's look
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Dynamic
};

}  // namespace eng
