#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace eng {
class AudioSource;
}

// Which of the audio manager's creature voices a creature carries.
enum class CreatureVoice : int32_t { SNAIL = 0, TRASK = 1 };
ENG_ENUM_NAMES(CreatureVoice, {"SNAIL", 0}, {"TRASK", 1})

// The snail's calls and the Trask's noises are played by the audio manager,
// which outlives every map; this brings the manager's source for them to the
// creature while it sounds, so the call is heard from where the creature is.
class CreatureVoicePlace : public eng::Component {
    ENG_COMPONENT(CreatureVoicePlace)
public:
    CreatureVoice voice = CreatureVoice::SNAIL;

    void fields(eng::FieldVisitor& f) override;
    void onFrame() override;

private:
    eng::AudioSource* source() const;
};
