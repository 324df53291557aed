/*
 * Passes a mission and condition number to the game controller when a player or monster enters,
 * then switches itself off.
 */
#include "zones/BoxCheckRewards.h"

#include "core/GameController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxCheckRewards);

void BoxCheckRewards::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    // `checkNoColli` shuts out the player only; an object tagged as an enemy still gets through
    // the next test.
    const bool player = o.compareTag(PreConsts::TAG_PLAYER) && !checkNoColli;
    if (!player && !o.compareTag(PreConsts::TAG_ENEMY)) return;
    ZoneLog::fired(*this, o);
    if (GameController* gc = GameController::ins.get()) {
        gc->showRewards = false;
        gc->TimeShowPoupRewardsBox(numMissions, numberConditions);
    }
    gameObject().setActive(false);
}
