/*
 * Makes the linked Murrow change its animation or become active when the player enters, then wakes
 * the next zone and retires.
 */
#include "zones/BoxCheckMurrowLookAndDie.h"

#include "core/PreConsts.h"
#include "monsters/MurrowLook.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxCheckMurrowLookAndDie);

void BoxCheckMurrowLookAndDie::onTriggerEnter(eng::Collider& other) {
    // With no `box` to hand over to, the zone does nothing at all: the Murrow is left alone and
    // the zone stays active.
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER) || !box) return;
    ZoneLog::fired(*this, other.gameObject());
    eng::GameObject* m = murrow.get();
    if (checkActiveMurrow) {
        if (MurrowLook* look = m ? m->getComponent<MurrowLook>() : nullptr) look->ChangeAnim();
    } else if (m) {
        m->setActive(true);
    }
    box->setActive(true);
    gameObject().setActive(false);
}
