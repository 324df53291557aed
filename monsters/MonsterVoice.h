#pragma once
#include "platform/Component.h"

namespace eng {
class AudioSource;
}

// Makes a creature's own looping voice (a growl, wings, breath) louder as it
// nears the player, so a monster is heard coming before it is seen: full
// volume within `nearDistance`, silent beyond `farDistance`, straight-line
// metres to the player. The source's volume as authored is the full volume.
// A voice placed in space (spatialBlend above 0) is left at full volume: its
// own distances fade it, and it is heard from the side it comes from. It
// follows the sound switch, and holds its breath while the game clock stands.
class MonsterVoice : public eng::Component {
    ENG_COMPONENT(MonsterVoice)
public:
    eng::Ref<eng::AudioSource> voice;  // none: the source on this object
    float nearDistance = 8;
    float farDistance = 45;

    // The share of the full volume heard at `distance` metres.
    static float loudness(float distance, float nearDistance, float farDistance);

    void fields(eng::FieldVisitor& f) override;
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    float fullVolume_ = 1;
    bool pausedByClock_ = false;
};
