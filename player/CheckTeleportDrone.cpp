#include "player/CheckTeleportDrone.h"

#include "core/MapController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

ENG_REGISTER_COMPONENT(CheckTeleportDrone);

void CheckTeleportDrone::onTriggerEnter(eng::Collider& other) { Enter(other.gameObject()); }

void CheckTeleportDrone::Enter(eng::GameObject& other) {
    // Only the player moves the point on; the drone flying through does not.
    if (!other.compareTag(PreConsts::TAG_PLAYER)) return;
    if (eng::GameObject* next = locationNext.get()) next->setActive(true);
    gameObject().setActive(false);
    if (MapController* mc = MapController::ins.get()) mc->locationTeleport = id;
}
