/*
 * Sets the entering player's speed from the controller's base speed, shows an object and switches
 * itself off.
 */
#include "zones/BoxSpeedPlayer.h"

#include "core/GameController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerMovement.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxSpeedPlayer);

void BoxSpeedPlayer::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (!o.compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, o);
    GameController* gc = GameController::ins.get();
    const float base = gc ? gc->speedPlayer : 0;
    // Worked out from the base, not the player's present speed, so strips do not add up: with a
    // base of 5, two boosts in a row still give 6.
    if (PlayerMovement* p = o.getComponent<PlayerMovement>()) p->speed = speedFlash == 0 ? base * kBoost : base;
    if (eng::GameObject* s = objSpeed.get()) s->setActive(true);
    gameObject().setActive(false);
}
