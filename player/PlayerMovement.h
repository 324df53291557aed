#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MathTypes.h"
#include "platform/PathMover.h"
#include "platform/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Layers.h"
#include "platform/ui/FloatingJoystick.h"
#include "player/SetCamControl.h"

// First-person walking relative to where the camera pivot looks, gravity, and
// jumping when grounded. Sits on the player root beside the character
// controller, the capsule and SetCamControl.
class PlayerMovement : public eng::Component {
    ENG_COMPONENT(PlayerMovement)
public:
    eng::Ref<eng::CharacterController> controller;
    eng::Ref<eng::CapsuleCollider> capsuleCollider;
    eng::Ref<SetCamControl> setCamControl;
    eng::Ref<eng::GameObject> currentPath;
    eng::Ref<eng::PathMover> pathMover;
    float speed = 15;
    eng::Vec3 move{0, 0, 0};
    float gravity = -10;
    float jumpHeight = 2;
    eng::Vec3 velocity{0, 0, 0};
    eng::Ref<eng::GameObject> camTarget;
    eng::Ref<eng::Transform> groundCheck;
    eng::LayerMask groundLayer = eng::kAllLayers;
    bool isGrounded = false;
    float distance = 0.3f;
    bool editor = false;
    bool canMove = false;
    eng::Ref<eng::FloatingJoystick> joystick;

    // Jumps when grounded; a jump in the air does nothing.
    void Jump();
    // Puts the player at a world position at once (scripted scenes and tests).
    void teleport(const eng::Vec3& worldPos);

    // The walking vector for stick values h, v and the pivot's world axes.
    // The forward axis is used as it is, so a pitched pivot walks slower.
    static eng::Vec3 walkVector(float h, float v, const eng::Vec3& right, const eng::Vec3& forward) {
        return {h * right.x + v * forward.x, 0.1f, h * right.z + v * forward.z};
    }
    // Upward speed of a jump of `height` under `gravity` (negative).
    static float jumpSpeed(float height, float gravity);

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;

private:
    void moveBy(const eng::Vec3& delta);
    bool groundTest();
};
