/*
 * Sends the map's current monster to its patrol segment through SetPosEnemy when the player
 * enters.
 */
#include "monsters/ChangeTargetEnemy.h"

#include "core/MapController.h"
#include "core/PreConsts.h"
#include "monsters/EnemyController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(ChangeTargetEnemy);

void ChangeTargetEnemy::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    MapController* map = MapController::ins.get();
    eng::GameObject* monster = map ? map->enemyController.get() : nullptr;
    if (EnemyController* e = monster ? monster->getComponent<EnemyController>() : nullptr) e->SetPosEnemy();
    // The zone goes off even when no monster was found, so one entry by the player uses it up.
    gameObject().setActive(false);
}
