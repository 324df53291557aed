#include "monsters/MonsterVoice.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "platform/ComponentRegistry.h"
#include "platform/World.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "player/PlayerMovement.h"

ENG_REGISTER_COMPONENT(MonsterVoice);

void MonsterVoice::fields(eng::FieldVisitor& f) {
    f("voice", voice);
    f("nearDistance", nearDistance);
    f("farDistance", farDistance);
}

float MonsterVoice::loudness(float distance, float nearDistance, float farDistance) {
    if (distance <= nearDistance) return 1;
    if (distance >= farDistance || farDistance <= nearDistance) return 0;
    const float u = (farDistance - distance) / (farDistance - nearDistance);
    return u * u;  // falls off fast at first, like a voice down a corridor
}

void MonsterVoice::onFirstFrame() {
    if (!voice) voice = getComponent<eng::AudioSource>();
    if (eng::AudioSource* v = voice.get()) fullVolume_ = v->volume;
}

// The sound switch is on the home screen, so a creature made for a map, or
// woken again by a revive, is the moment to follow it.
void MonsterVoice::onEnable() {
    eng::AudioSource* v = voice ? voice.get() : getComponent<eng::AudioSource>();
    if (v) v->mute = AudioManager::soundMuted();
}

void MonsterVoice::onFrame() {
    eng::AudioSource* v = voice.get();
    // Sounds run on the wall clock, so a game stood still (hidden behind the
    // social network's window) would go on growling with nothing moving.
    const bool clockStands = world().time().timeScale <= 0;
    if (v && clockStands && v->isPlaying() && !v->isPaused()) {
        v->pause();
        pausedByClock_ = true;
    } else if (v && !clockStands && pausedByClock_) {
        v->unPause();
        pausedByClock_ = false;
    }
    if (v && v->spatialBlend > 0) {
        // A voice placed in space already fades with distance as the player
        // hears it; fading it here as well would leave it half as loud.
        v->volume = fullVolume_;
        return;
    }
    GameController* gc = GameController::ins.get();
    PlayerMovement* p = gc ? gc->playerMovement.get() : nullptr;
    if (!v || !p) return;
    const float d = glm::distance(transform().position(), p->transform().position());
    v->volume = fullVolume_ * loudness(d, nearDistance, farDistance);
}
