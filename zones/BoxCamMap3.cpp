/*
 * Plays a one-time sequence of four camera shots, about 11.8 s in all, when the player enters the
 * box. The shots run between EndingSteps::TakeView and GiveView, which must stay paired, and
 * CHECKCAM_MAP3 remembers that it has played.
 */
#include "zones/BoxCamMap3.h"

#include "core/PreConsts.h"
#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "zones/EndingSteps.h"

ENG_REGISTER_COMPONENT(BoxCamMap3);

void BoxCamMap3::onEnable() {
    // Seen once is seen for good: a revive or a replay never shows it again.
    if (Prefs::CHECKCAM_MAP3 != 0) gameObject().setActive(false);
}

void BoxCamMap3::onTriggerEnter(eng::Collider& other) { Enter(other.gameObject()); }

void BoxCamMap3::Enter(eng::GameObject& other) {
    if (!other.compareTag(PreConsts::TAG_PLAYER)) return;
    startRoutine(IeCamMap3());
}

static void show(eng::Ref<eng::GameObject>& o, bool on) {
    if (eng::GameObject* g = o.get()) g->setActive(on);
}

eng::Routine BoxCamMap3::IeCamMap3() {
    // Set before the first wait, so a sequence cut off halfway still counts as seen.
    Prefs::CHECKCAM_MAP3 = 1;
    show(cam1, true);
    EndingSteps::TakeView();
    // Only the collider goes off, so a second entry cannot start another run while the object,
    // which owns this routine, stays active.
    if (auto* box = gameObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    EndingSteps::SetBlendTime(1);
    co_await eng::waitSeconds(2);
    EndingSteps::SetBlendTime(2);
    show(cam1, false);
    show(cam2, true);
    co_await eng::waitSeconds(1.8);
    show(cam2, false);
    show(cam3, true);
    co_await eng::waitSeconds(4);
    show(cam3, false);
    show(cam4, true);
    co_await eng::waitSeconds(4);
    EndingSteps::SetBlendTime(0);
    show(cam4, false);
    EndingSteps::GiveView();
}
