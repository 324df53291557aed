/*
 * Slides its object level across the ground toward the player, moving the transform directly by
 * speed times frame time. The target is picked up on the first frame and looked up again at each
 * enabling, while `checkMove` gates all movement and turning.
 */
#include "monsters/MurrowMoveMap2.h"

#include "core/GameController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"

ENG_REGISTER_COMPONENT(MurrowMoveMap2);

void MurrowMoveMap2::fields(eng::FieldVisitor& f) {
    f("wayPointPos", wayPointPos);
    f("targetPlayer", targetPlayer);
    f("camMurrow", camMurrow);
    f("speed", speed);
    f("rb", rb);
    f("checkLose", checkLose);
    f("checkMove", checkMove);
}

namespace {
eng::Transform* currentPlayer() {
    GameController* gc = GameController::ins.get();
    PlayerMovement* p = gc ? gc->playerMovement.get() : nullptr;
    return p ? &p->transform() : nullptr;
}
}  // namespace

void MurrowMoveMap2::onFirstFrame() { targetPlayer = currentPlayer(); }

void MurrowMoveMap2::onEnable() {
    eng::Rigidbody* body = rb.get();
    if (!body) return;
    // With no player to be found the earlier target is kept, not cleared.
    if (eng::Transform* p = currentPlayer()) targetPlayer = p;
    // The upward push is given on enabling even while `checkMove` is off.
    body->setVelocity({0, 40, 0});
}

void MurrowMoveMap2::onFrame() {
    if (!checkMove) return;
    eng::Transform* p = targetPlayer.get();
    if (!p) return;
    float yaw = 0;
    if (GameController* gc = GameController::ins.get())
        if (SetCamControl* cam = gc->playerCam()) yaw = cam->tempCamTarget.y;
    transform().setEulerAngles({0, yaw, 0});
    const eng::Vec3 here = transform().position();
    wayPointPos = {p->position().x, here.y, p->position().z};
    const eng::Vec3 to = wayPointPos - here;
    const float d = glm::length(to);
    const float step = speed * float(world().time().deltaTime);
    // At speed 4 and a 0.02 s frame the step is 0.08; with 2 m to go, the move is 0.04 of the way.
    // Within one step it lands on the point, which prevents overshoot and a division by zero.
    transform().setPosition(d <= step || d <= 0 ? wayPointPos : here + to * (step / d));
}
