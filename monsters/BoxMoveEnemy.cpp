#include "monsters/BoxMoveEnemy.h"

#include "core/PreConsts.h"
#include "monsters/EnemyController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxMoveEnemy);

void BoxMoveEnemy::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.compareTag(PreConsts::TAG_ENEMY)) {
        // A monster's collider sits on a child of the object with its controller.
        eng::GameObject* owner = o.parent();
        EnemyController* e = owner ? owner->getComponent<EnemyController>() : nullptr;
        // A monster with no patrol (a guard, a chaser) has nowhere to be sent
        // back to: it walks on as it was.
        if (!e || e->pointMoves.empty() || e->pointMoves[0].point.empty()) return;
        ZoneLog::fired(*this, o);
        e->setTarget(e->patrolPoint(0, 0));
    } else if (o.compareTag(PreConsts::TAG_PLAYER)) {
        ZoneLog::fired(*this, o);
        if (EnemyController* m = murrow.get()) m->gameObject().setActive(true);
        gameObject().setActive(false);
    }
}
