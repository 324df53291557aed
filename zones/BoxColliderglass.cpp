/*
 * Swaps one pane object for another and pushes the fragments when the drone enters, then switches
 * its own object off so the break happens once.
 */
#include "zones/BoxColliderglass.h"

#include "audio/AudioManager.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxColliderglass);

void BoxColliderglass::fields(eng::FieldVisitor& f) {
    Items::fields(f);
    f("glassFake", glassFake);
    f("glassReal", glassReal);
    f("fragmentsGlass", fragmentsGlass);
}

void BoxColliderglass::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_DRONE)) return;
    ZoneLog::fired(*this, other.gameObject());
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_BreakGlass);
    if (eng::GameObject* g = glassFake.get()) g->setActive(false);
    if (eng::GameObject* g = glassReal.get()) g->setActive(true);
    // The push comes after the swap, so fragments placed under `glassReal` are already active when
    // they get it. Empty slots are skipped.
    for (auto& r : fragmentsGlass)
        if (eng::Rigidbody* b = r.get()) b->addForce({1, 0, 0});
    gameObject().setActive(false);
}
