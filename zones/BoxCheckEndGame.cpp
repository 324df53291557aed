#include "zones/BoxCheckEndGame.h"

#include "audio/AudioManager.h"
#include "core/LevelProgress.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "zones/EndingSteps.h"

ENG_REGISTER_COMPONENT(BoxCheckEndGame);

void BoxCheckEndGame::onTriggerEnter(eng::Collider& other) { Enter(other.gameObject()); }

void BoxCheckEndGame::Enter(eng::GameObject& other) {
    if (!other.compareTag(PreConsts::TAG_PLAYER)) return;
    startRoutine(IeEndGame());
}

eng::Routine BoxCheckEndGame::IeEndGame() {
    // Runs up to its first wait inside the notification, so the zone is off
    // before anything else can enter it.
    if (auto* box = gameObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    EndingSteps::FreezeJoystick();
    EndingSteps::PlacePlayer(posPlayer, angleCam);
    if (AudioManager::ins) AudioManager::ins->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
    EndingSteps::ShowEndOverlay();
    co_await eng::waitSeconds(15);
    LevelProgress::FinishMap(1);
}
