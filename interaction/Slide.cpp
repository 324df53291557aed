/*
 * Runs a slide ride from start to finish. MoveWithSlide turns the player's colliders off, fixes
 * the view and starts the path mover, whose end listener calls ResetBox to undo it. The two share
 * camRest_, so ResetBox relies on a ride having begun.
 */
#include "interaction/Slide.h"

#include "core/GameController.h"
#include "platform/ComponentRegistry.h"
#include "platform/PathMover.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"

ENG_REGISTER_COMPONENT(Slide);

void Slide::methods(eng::MethodVisitor& m) {
    Items::methods(m);
    m("ResetBox", this, &Slide::ResetBox);
}

namespace {

// Null while there is no game controller or no player; both callers then leave the player's state
// alone.
PlayerMovement* player() {
    GameController* gc = GameController::ins.get();
    return gc ? gc->playerMovement.get() : nullptr;
}

}  // namespace

void Slide::MoveWithSlide() {
    Items::MoveWithSlide();
    PlayerMovement* p = player();
    if (!p) return;
    eng::PathMover* mover = p->pathMover.get();
    if (pathObj) {
        p->currentPath = pathObj;
        if (mover) mover->setPath(pathObj);
    }
    if (SetCamControl* cam = p->setCamControl.get()) {
        cam->moveCamPath = true;
        if (eng::Transform* body = cam->body.get()) body->setLocalRotation(eng::eulerToQuat({0, 0, 0}));
    }
    if (eng::GameObject* camTarget = p->camTarget.get()) {
        // Saved before the line below overwrites it, as ResetBox puts the eye back from this
        // value.
        camRest_ = camTarget->transform().localPosition();
        camTarget->transform().setLocalRotation(eng::eulerToQuat({0, 0, 0}));
        camTarget->transform().setLocalPosition({0, 1, 0});
    }
    // With the controller and capsule off, the player's own collision does not hold back the path
    // mover.
    if (auto* c = p->controller.get()) c->setEnabled(false);
    if (auto* c = p->capsuleCollider.get()) c->setEnabled(false);
    if (!mover) return;
    mover->startMoving();
    // The listener holds a Ref, not a bare this, so a slide destroyed during the ride is skipped
    // when the path ends.
    eng::Ref<Slide> self(this);
    mover->addEndListener([self] {
        if (Slide* s = self.get()) s->ResetBox();
    }, true);
}

void Slide::ResetBox() {
    PlayerMovement* p = player();
    if (!p) return;
    SetCamControl* cam = p->setCamControl.get();
    if (cam) cam->moveCamPath = false;
    if (auto* c = p->controller.get()) c->setEnabled(true);
    if (auto* c = p->capsuleCollider.get()) c->setEnabled(true);
    if (cam) {
        cam->tempCamTarget = {6, 440};
        // Called after tempCamTarget is set, so the view is applied from the new value.
        cam->applyView();
    }
    p->transform().setLocalRotation(eng::eulerToQuat({0, 0, 0}));
    // The eye goes back to the height it stood at before the ride.
    if (eng::GameObject* camTarget = p->camTarget.get()) camTarget->transform().setLocalPosition(camRest_);
}
