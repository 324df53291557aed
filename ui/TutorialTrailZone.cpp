/*
 * Acts as a one-shot trigger: the player tag is tested before anything is logged or run, then the
 * object is switched off and the calls wired in `onPlayerEnter` are invoked.
 */
#include "ui/TutorialTrailZone.h"

#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(TutorialTrailZone);

void TutorialTrailZone::fields(eng::FieldVisitor& f) {
    f("onPlayerEnter", onPlayerEnter);
}

void TutorialTrailZone::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (!o.compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, o);
    // Put away first: a call may move the player into another step's zone.
    gameObject().setActive(false);
    eng::invokePersistentCalls(onPlayerEnter, "TutorialTrailZone \"" + gameObject().path() + "\"");
}
