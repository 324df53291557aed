/*
 * A one-shot trigger that finds the birds' controller, raises their agent's speed, sets the
 * matching animator flag and then switches its own object off.
 */
#include "monsters/RunSpeedBirds.h"

#include "core/MapController.h"
#include "core/PreConsts.h"
#include "monsters/EnemyController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(RunSpeedBirds);

void RunSpeedBirds::onTriggerEnter(eng::Collider& other) {
    EnemyController* e = enemyController.get();
    // The birds are re-created on a revive: the map's current monster stands in.
    if (!e)
        if (MapController* map = MapController::ins.get())
            if (eng::GameObject* m = map->enemyController.get()) e = m->getComponent<EnemyController>();
    // Leaving here keeps the trigger armed: something passing before the birds are active does not
    // use it up.
    if (!e || !e->gameObject().activeInHierarchy()) return;
    ZoneLog::fired(*this, other.gameObject());
    if (eng::NavMeshAgent* a = e->pathAgent.get()) a->speed = kSprint;
    if (eng::Animator* a = e->anim.get()) a->setBool(PreConsts::ANIM_RUNSPEED, true);
    // Done last, and only after a real firing, so the sprint is not set off twice.
    gameObject().setActive(false);
}
