#include "monsters/CreatureVoicePlace.h"

#include "audio/AudioManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"

ENG_REGISTER_COMPONENT(CreatureVoicePlace);

void CreatureVoicePlace::fields(eng::FieldVisitor& f) { f("voice", voice); }

eng::AudioSource* CreatureVoicePlace::source() const {
    AudioManager* a = AudioManager::ins.get();
    if (!a) return nullptr;
    return (voice == CreatureVoice::TRASK ? a->randomNoiseTrask : a->randomVoiceSnail).get();
}

void CreatureVoicePlace::onFrame() {
    eng::AudioSource* s = source();
    // Placed before it is heard as well as while, so a call does not open
    // from where the last one ended.
    if (s) s->transform().setPosition(transform().position());
}
