/*
 * Waits after a chair enters, then sends the linked `chair` along its path; the object that
 * entered is only checked for its tag.
 */
#include "zones/BoxMoveChair.h"

#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxMoveChair);

void BoxMoveChair::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_CHAIR)) return;
    ZoneLog::fired(*this, other.gameObject());
    eng::Log::debug("he");
    startRoutine(IeMoveChair());
}

eng::Routine BoxMoveChair::IeMoveChair() {
    co_await eng::waitSeconds(kWait);
    // Looked up after the wait, so a chair that went away meanwhile ends the routine quietly, as
    // does an empty path.
    eng::Transform* c = chair.get();
    if (!c || posMoveChair.empty()) co_return;
    world().tweens().localPath(*c, posMoveChair, kRide).setEase(eng::Ease::Linear).setOwner(this);
}
