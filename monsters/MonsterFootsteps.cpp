/*
 * Turns the distance a creature covers each frame into footstep sounds. onFrame feeds the
 * horizontal part of the movement to pace_, and when that reports a step, its speed sets the
 * volume. The tuning fields are copied into pace_ in onEnable, so a change made later waits for
 * the next enable.
 */
#include "monsters/MonsterFootsteps.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"

ENG_REGISTER_COMPONENT(MonsterFootsteps);

void MonsterFootsteps::fields(eng::FieldVisitor& f) {
    f("steps", steps);
    f("clips", clips);
    f("strideLength", strideLength);
    f("minSpeed", minSpeed);
    f("maxStepsPerSecond", maxStepsPerSecond);
    f("runSpeed", runSpeed);
    f("walkVolume", walkVolume);
    f("stepsTaken", stepsTaken);
}

void MonsterFootsteps::methods(eng::MethodVisitor& m) { m("Footfall", this, &MonsterFootsteps::Footfall); }

void MonsterFootsteps::Footfall() { footfall(1); }

float MonsterFootsteps::stepVolume(float speed) const {
    if (runSpeed <= minSpeed) return 1;
    // With the defaults, a speed of 4.2 gives u = 3.8 / 7.6 = 0.5 and a volume of 0.55 + 0.45 *
    // 0.5 = 0.775.
    const float u = std::clamp((speed - minSpeed) / (runSpeed - minSpeed), 0.0f, 1.0f);
    return walkVolume + (1 - walkVolume) * u;
}

void MonsterFootsteps::onEnable() {
    if (!steps) steps = getComponent<eng::AudioSource>();
    pace_.strideLength = strideLength;
    pace_.minSpeed = minSpeed;
    pace_.maxStepsPerSecond = maxStepsPerSecond;
    pace_.reset();
    last_ = transform().position();
}

void MonsterFootsteps::onFrame() {
    const eng::Vec3 at = transform().position();
    const eng::Vec3 d = at - last_;
    last_ = at;
    // Over the ground only: a creature bobbing as it breathes is not walking.
    const float ground = std::sqrt(d.x * d.x + d.z * d.z);
    if (pace_.advance(ground, float(world().time().deltaTime))) footfall(stepVolume(pace_.speed()));
}

void MonsterFootsteps::footfall(float volume) {
    eng::AudioSource* s = steps.get();
    if (!s || clips.empty()) return;
    ++stepsTaken;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Every foot lands a little differently.
    const float vary = 0.85f + 0.15f * float(rng_ & 0xffu) / 255.0f;
    // The count has already gone up, so with three clips and a count from 0 the order is 1, 2, 0.
    eng::AudioClip* c = clips[size_t(stepsTaken) % clips.size()].get();
    s->mute = AudioManager::soundMuted();
    s->playOneShot(c, volume * vary);
}
