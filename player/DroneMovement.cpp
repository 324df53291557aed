/*
 * Steers the drone each frame from the shared move input, along the camera target's axes. onEnable
 * fills in the references; onFrame first matches the character controller's enabled state to
 * canMove, then stops there if parked, or reads the input and moves.
 */
#include "player/DroneMovement.h"

#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "player/MoveInput.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(DroneMovement);

void DroneMovement::fields(eng::FieldVisitor& f) {
    f("controller", controller);
    f("setCamControl", setCamControl);
    f("speed", speed);
    f("move", move);
    f("camTarget", camTarget);
    f("editor", editor);
    f("canMove", canMove);
    f("joystick", joystick);
}

void DroneMovement::onEnable() {
    if (!controller) controller = getComponent<eng::CharacterController>();
    if (UIManager::ins && UIManager::ins->gamePlay && UIManager::ins->gamePlay->floatingJoystick)
        joystick = UIManager::ins->gamePlay->floatingJoystick;
    // The search is a fallback: the display's stick, when there is one, has already replaced any
    // assigned joystick.
    if (!joystick) joystick = world().findComponent<eng::FloatingJoystick>(true);
}

void DroneMovement::onFrame() {
    const eng::Input& in = world().input();
    if (in.getKeyDown(eng::Key::Z)) editor = true;
    // Parked, the drone is no body: the player may walk where it waits (its
    // spawn point is on the player's way) and it keeps no ghost from vanishing.
    if (eng::CharacterController* c = controller.get())
        if (c->enabled() != canMove) c->setEnabled(canMove);
    if (!canMove) return;
    const MoveInput mi = MoveInput::read(in, editor, joystick.get(), camTarget.get());
    move = flyVector(mi.h, mi.v, mi.right, mi.forward);
    // Scaling by deltaTime makes speed a rate per second: at 15, a full forward stick over a 0.02
    // s frame moves 0.3 units.
    const eng::Vec3 step = move * speed * static_cast<float>(world().time().deltaTime);
    if (eng::CharacterController* c = controller.get())
        c->move(step);
    else
        transform().translate(step);
}
