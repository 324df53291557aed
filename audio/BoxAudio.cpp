/*
 * Plays a zone's line through AudioManager when the player enters, then deactivates the zone's
 * object so that it does not repeat.
 */
#include "audio/BoxAudio.h"

#include "audio/AudioManager.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

ENG_REGISTER_COMPONENT(BoxAudio);

const char* BoxAudio::soundOf(NameSound n) {
    switch (n) {
        case NameSound::ROOMDRRONE: return PreConsts::AUDIO_RoomDrone;
        case NameSound::SELLINGMACHINE: return PreConsts::AUDIO_SellingMachine;
        case NameSound::PUZZLE: return PreConsts::AUDIO_Puzzle;
        case NameSound::LASTROOM: return PreConsts::AUDIO_LastRoom;
        case NameSound::FINDEDPELLAM: return PreConsts::AUDIO_FindedPellam;
        case NameSound::NONE: break;
    }
    return nullptr;
}

void BoxAudio::onTriggerEnter(eng::Collider& other) { Enter(other.gameObject()); }

void BoxAudio::Enter(eng::GameObject& other) {
    if (!other.compareTag(PreConsts::TAG_PLAYER)) return;
    const char* name = soundOf(nameSound);
    // A zone set to NONE stops here and stays active.
    if (!name) return;
    // Without a manager nothing plays, yet the zone is still used up.
    if (AudioManager::ins) AudioManager::ins->PlayOther(name);
    gameObject().setActive(false);
}
