/*
 * Plays an ending in which the player is held still while a cabin sinks. The player's entry starts
 * one routine that stops and places the player, starts the sinking, then shows the monsters. The
 * two run side by side: the monsters appear at 2.5 seconds, while the tween finishes the map at
 * 14.
 */
#include "zones/BoxCheckMoveEvelator.h"

#include "audio/AudioManager.h"
#include "core/LevelProgress.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "zones/EndingSteps.h"

ENG_REGISTER_COMPONENT(BoxCheckMoveEvelator);

void BoxCheckMoveEvelator::onTriggerEnter(eng::Collider& other) { Enter(other.gameObject()); }

void BoxCheckMoveEvelator::Enter(eng::GameObject& other) {
    if (!other.compareTag(PreConsts::TAG_PLAYER)) return;
    startRoutine(IeMoveEvelator());
}

eng::Routine BoxCheckMoveEvelator::IeMoveEvelator() {
    eng::Log::debug("ko");
    EndingSteps::FreezeJoystick();
    EndingSteps::PlacePlayer(posPlayer, angleCam);
    if (AudioManager::ins) AudioManager::ins->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
    // Off before the first wait, so a second entry cannot start another tween and finish the map
    // twice.
    if (auto* box = gameObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    EndingSteps::ShowEndOverlay();
    // The map is finished by the sinking, not by this routine: the tween is
    // owned by the zone, so it dies with the map and nothing else stops it.
    if (eng::Transform* cab = evelator.get()) {
        // The end point is worked out from the cabin's present local height: a cabin at y 3 comes
        // to rest at 1.5.
        eng::Vec3 to = cab->localPosition();
        to.y -= 1.5f;
        world().tweens().localMove(*cab, to, 14).setEase(eng::Ease::OutQuad).setOwner(this).onComplete([] {
            LevelProgress::FinishMap(1);
        });
    } else {
        eng::Log::error("BoxCheckMoveEvelator on \"" + gameObject().path() + "\": evelator is not set");
    }
    co_await eng::waitSeconds(2.5);
    if (eng::GameObject* g = greenMonsters.get()) g->setActive(true);
    if (AudioManager::ins) AudioManager::ins->PlayOther(PreConsts::AUDIO_LargeLimeMan);
}
