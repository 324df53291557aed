/*
 * Switches a group of objects, and a Murrow's movement and voice, on or off when the player
 * enters. The hide flag is tested first and wins over the move flag. Except when hiding, the zone
 * then wakes the next one and switches itself off, so zones can be chained along a path.
 */
#include "zones/BoxCheckMurrow2.h"

#include "core/PreConsts.h"
#include "monsters/MurrowMoveMap2.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxCheckMurrow2);

void BoxCheckMurrow2::fields(eng::FieldVisitor& f) {
    f("boxCheckMurrow", boxCheckMurrow);
    f("objInMurrow", objInMurrow);
    f("murrowMoveMap2", murrowMoveMap2);
    f("checkMoveMurrow", checkMoveMurrow);
    f("checkHideMurrow", checkHideMurrow);
}

void BoxCheckMurrow2::showAll(bool on) {
    for (auto& o : objInMurrow)
        if (eng::GameObject* g = o.get()) g->setActive(on);
}

void BoxCheckMurrow2::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    // Hiding ends here: no next zone is woken and this one stays active.
    if (checkHideMurrow) {
        showAll(false);
        return;
    }
    MurrowMoveMap2* m = murrowMoveMap2.get();
    // The voice sits on the same object as the mover, so without a Murrow both are null and
    // skipped below.
    eng::AudioSource* voice = m ? m->getComponent<eng::AudioSource>() : nullptr;
    if (checkMoveMurrow) {
        showAll(true);
        if (m) m->checkMove = true;
        if (voice) voice->setEnabled(true);
    } else {
        showAll(false);
        if (voice) voice->setEnabled(false);
        if (m) m->checkMove = false;
    }
    if (eng::GameObject* next = boxCheckMurrow.get()) next->setActive(true);
    gameObject().setActive(false);
}
