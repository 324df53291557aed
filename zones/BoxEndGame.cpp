/*
 * Plays a timed ending when the player enters: the ending camera takes over, lamp groups light in
 * list order, a last lamp follows and the map is finished. A single routine holds the whole
 * timeline, so its waits alone set the pace.
 */
#include "zones/BoxEndGame.h"

#include "core/LevelProgress.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "zones/EndingSteps.h"

ENG_REGISTER_COMPONENT(BoxEndGame);

void BoxEndGame::onTriggerEnter(eng::Collider& other) { Enter(other.gameObject()); }

void BoxEndGame::Enter(eng::GameObject& other) {
    if (!other.compareTag(PreConsts::TAG_PLAYER)) return;
    // Off before the ending starts: the player standing in the zone must not
    // start it a second time.
    if (auto* box = gameObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    startRoutine(IeEndGame());
}

eng::Routine BoxEndGame::IeEndGame() {
    if (eng::GameObject* c = cam.get()) c->setActive(true);
    EndingSteps::ShowEndOverlay();
    EndingSteps::TakeView();
    EndingSteps::SetBlendTime(4);
    co_await eng::waitSeconds(0.5);
    for (LampEnd& group : lampEnds) {
        for (auto& o : group.lamp)
            if (eng::GameObject* g = o.get()) g->setActive(true);
        // This wait also follows the last group. With three groups they light at 0.5, 0.75 and 1
        // second, the final lamp at 1.25, and the map finishes at 4.
        co_await eng::waitSeconds(0.25);
    }
    if (eng::GameObject* l = lamp.get()) l->setActive(true);
    co_await eng::waitSeconds(2.75);
    EndingSteps::SetBlendTime(0);
    LevelProgress::FinishMap(2);
}
