/*
 * Makes the player a child of `parentChair` from the stay event and clears the parent on exit.
 */
#include "zones/BoxAddParentPlayer.h"

#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxAddParentPlayer);

void BoxAddParentPlayer::onTriggerStay(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (!o.compareTag(PreConsts::TAG_PLAYER)) return;
    eng::Transform* ride = parentChair.get();
    // A player already riding returns here, so the log line and the reparenting come once per
    // boarding instead of on every stay call.
    if (!ride || o.parent() == &ride->gameObject()) return;
    ZoneLog::fired(*this, o);
    o.setParent(&ride->gameObject(), true);
}

void BoxAddParentPlayer::onTriggerExit(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (!o.compareTag(PreConsts::TAG_PLAYER) || !o.parent()) return;
    o.setParent(nullptr, true);
}
