#pragma once
#include <cstdint>
#include <vector>

#include "monsters/StepPace.h"
#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/audio/AudioClip.h"

namespace eng {
class AudioSource;
}

// A creature's footfalls (or the drag of a snail's foot), played as one-shots
// on a source placed in space on the creature, so a player hears which way it
// walks and how near it is. They follow the ground the creature really
// covers, whatever moves it: silent while it stands, quicker and louder as it
// runs. The sound switch of the settings silences them with the other sounds.
class MonsterFootsteps : public eng::Component {
    ENG_COMPONENT(MonsterFootsteps)
public:
    eng::Ref<eng::AudioSource> steps;  // none: the source on this object
    std::vector<eng::AssetRef<eng::AudioClip>> clips;  // taken in turn, one a footfall
    float strideLength = 1.2f;
    float minSpeed = 0.4f;
    float maxStepsPerSecond = 6;
    // At this speed and above a footfall sounds at full volume; a slow walk
    // is heard at `walkVolume` of it.
    float runSpeed = 8;
    float walkVolume = 0.55f;
    int32_t stepsTaken = 0;  // run-time

    // One footfall at a run, for a creature whose feet an animation drives
    // without it going anywhere (running in place), called by its clip.
    void Footfall();
    // The share of full volume a footfall has at `speed` m/s.
    float stepVolume(float speed) const;

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;

private:
    void footfall(float volume);
    StepPace pace_;
    eng::Vec3 last_{0};
    uint32_t rng_ = 0x9e3779b9u;  // its own, so the game's random numbers stay as they were
};
