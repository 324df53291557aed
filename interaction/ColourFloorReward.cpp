#include "interaction/ColourFloorReward.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/MapController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(ColourFloorReward);

void ColourFloorReward::onFrame() {
    // The tiles only write the map's flag; watching it here keeps them as
    // simple as the floor is, and costs nothing once the cage is up.
    if (opened) {
        setEnabled(false);
        return;
    }
    GameController* gc = GameController::ins.get();
    MapController* mc = gc ? gc->mapController.get() : nullptr;
    if (!mc || !mc->miniGameTrue) return;
    opened = true;
    if (AudioManager::ins) AudioManager::ins->PlayOther(PreConsts::AUDIO_COMPLETEDCOLOR);
    mc->MovePosition(sttMiniGame);
    setEnabled(false);
}
