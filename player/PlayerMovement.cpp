/*
 * Turns each frame's input into a walk and a vertical speed and applies them as two separate
 * displacements. The walk goes first, then the ground test at the new place, and its result
 * chooses between accepting a jump and adding gravity. velocity carries over from frame to frame,
 * while move is computed afresh whenever walking is allowed.
 */
#include "player/PlayerMovement.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/MoveInput.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(PlayerMovement);

void PlayerMovement::fields(eng::FieldVisitor& f) {
    f("controller", controller);
    f("capsuleCollider", capsuleCollider);
    f("setCamControl", setCamControl);
    f("currentPath", currentPath);
    f("pathMover", pathMover);
    f("speed", speed);
    f("move", move);
    f("gravity", gravity);
    f("jumpHeight", jumpHeight);
    f("velocity", velocity);
    f("camTarget", camTarget);
    f("groundCheck", groundCheck);
    f("groundLayer", groundLayer);
    f("isGrounded", isGrounded);
    f("distance", distance);
    f("editor", editor);
    f("canMove", canMove);
    f("joystick", joystick);
}

void PlayerMovement::methods(eng::MethodVisitor& m) { m("Jump", this, &PlayerMovement::Jump); }

// From v² = 2gh: height 2 under gravity -10 gives sqrt(40), about 6.32 units per second. The two
// arguments need opposite signs, or the root is taken of a negative number and yields NaN.
float PlayerMovement::jumpSpeed(float height, float gravity) { return std::sqrt(height * -2.0f * gravity); }

void PlayerMovement::onEnable() {
    canMove = true;
    if (!controller) controller = getComponent<eng::CharacterController>();
    // The display's joystick replaces one that is already set; the world is searched only when
    // neither exists.
    if (UIManager::ins && UIManager::ins->gamePlay && UIManager::ins->gamePlay->floatingJoystick)
        joystick = UIManager::ins->gamePlay->floatingJoystick;
    if (!joystick) joystick = world().findComponent<eng::FloatingJoystick>(true);
}

void PlayerMovement::Jump() {
    if (!isGrounded) return;
    if (AudioManager::ins) AudioManager::ins->PlayOtherJumpAndMove(PreConsts::AUDIO_JUMP);
    // Assigned rather than added, so leftover fall speed does not lower the jump.
    velocity.y = jumpSpeed(jumpHeight, gravity);
}

void PlayerMovement::teleport(const eng::Vec3& worldPos) {
    // The controller follows its object, so placing the object is enough.
    transform().setPosition(worldPos);
}

void PlayerMovement::moveBy(const eng::Vec3& delta) {
    if (eng::CharacterController* c = controller.get()) {
        c->move(delta);
        return;
    }
    transform().translate(delta);
}

bool PlayerMovement::groundTest() {
    const eng::Vec3 at = groundCheck ? groundCheck->position() : transform().position();
    return eng::PhysicsWorld::of(world()).checkSphere(at, distance, groundLayer);
}

void PlayerMovement::onFrame() {
    const eng::Input& in = world().input();
    const float dt = static_cast<float>(world().time().deltaTime);
    if (in.getKeyDown(eng::Key::Z)) editor = true;
    // isGrounded is refreshed only in this block, so while canMove is false the code below works
    // with the last result.
    if (canMove) {
        const MoveInput mi = MoveInput::read(in, editor, joystick.get(), camTarget.get());
        move = walkVector(mi.h, mi.v, mi.right, mi.forward);
        moveBy(move * speed * dt);
        isGrounded = groundTest();
    }
    if (isGrounded) {
        if (in.getKeyDown(eng::Key::Space)) Jump();
    } else {
        // Frame time enters twice, here and in the move below: with gravity -10 and dt 0.02 the
        // speed changes by -0.2, which shifts that frame's move by -0.004.
        velocity.y += gravity * dt;
    }
    moveBy(velocity * dt);
}
