/*
 * Switches on the catch camera when the player enters.
 */
#include "zones/BoxLoseGameMurrow.h"

#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxLoseGameMurrow);

void BoxLoseGameMurrow::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    if (eng::GameObject* c = camMurrow.get()) c->setActive(true);
    // An inactive zone gets no more entries, so this fires once unless something activates it
    // again.
    gameObject().setActive(false);
}
