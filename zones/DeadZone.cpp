/*
 * Loses the map through the shared lose ending when the player enters; other objects are ignored
 * and the zone stays active.
 */
#include "zones/DeadZone.h"

#include "core/LoseEnding.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(DeadZone);

void DeadZone::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    LoseEnding::Lose(false);
}
