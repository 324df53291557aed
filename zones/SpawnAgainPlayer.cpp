/*
 * Hands its checkpoint number to the GameController when the player enters, then destroys its own
 * object.
 */
#include "zones/SpawnAgainPlayer.h"

#include "core/GameController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(SpawnAgainPlayer);

void SpawnAgainPlayer::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    // Overwrites without comparing, so the last one touched wins: 3 and then 1 leaves 1.
    if (GameController* gc = GameController::ins.get()) gc->vtSpawnAgain = vtSpawn;
    world().destroy(&gameObject());
}
