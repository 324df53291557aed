#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(AudioSource);

AudioSource::~AudioSource() {
    // The world may be half torn down by now: reach the system only through
    // the pointer it clears when it goes first.
    if (system) system->remove(*this);
}

void AudioSource::fields(FieldVisitor& f) {
    f("clip", clip);
    f("volume", volume);
    f("pitch", pitch);
    f("loop", loop);
    f("mute", mute);
    f("playOnAwake", playOnAwake);
    f("spatialBlend", spatialBlend);
    f("minDistance", minDistance);
    f("maxDistance", maxDistance);
    f("rolloff", rolloff);
}

void AudioSource::methods(MethodVisitor& m) {
    m("Play", this, &AudioSource::play);
    m("Stop", this, &AudioSource::stop);
    m("Pause", this, &AudioSource::pause);
    m("UnPause", this, &AudioSource::unPause);
}

void AudioSource::onEnable() {
    if (World* w = gameObject().world())
        if (AudioSystem* s = AudioSystem::of(*w)) s->add(*this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    if (system) system->remove(*this);
}

void AudioSource::setClip(AudioClip* c) {
    if (c == clip.get()) return;
    // A new clip takes effect at the next play, as the old one keeps playing
    // until then only in name: stop it so the state never reports a clip that
    // is not the one sounding.
    if (playing_) stop();
    clip.ptr = c;
    clip.name = c ? c->name() : std::string();
}

void AudioSource::play() {
    // A switched-off source cannot sound; letting it claim to play would
    // leave it "playing" forever, as nothing advances it.
    if (!clip || !isActiveAndEnabled()) return;
    AudioSystem* s = system;
    if (playing_ && s) s->stopMain(*this);
    playing_ = true;
    paused_ = false;
    time_ = 0;
    mainStartPending = true;
    if (s) s->wake(*this);
}

void AudioSource::playOneShot(AudioClip* c, float volumeScale) {
    if (!c || c->length() <= 0 || !isActiveAndEnabled()) return;
    // A full table drops the oldest one-shot (the one nearest its end is the
    // least missed).
    size_t slot = kMaxOneShots;
    double best = -1;
    for (size_t i = 0; i < kMaxOneShots; ++i) {
        if (!oneShots[i].clip) {
            slot = i;
            break;
        }
        double left = oneShots[i].clip->length() - oneShots[i].time;
        if (best < 0 || left < best) {
            best = left;
            slot = i;
        }
    }
    AudioSystem* s = system;
    if (oneShots[slot].clip && s) s->stopOneShot(*this, slot);
    oneShots[slot] = OneShot{c, volumeScale, 0, -1};
    if (s && isActiveAndEnabled()) {
        s->wake(*this);
        s->startOneShot(*this, slot);
    }
}

void AudioSource::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (AudioSystem* s = system) s->pauseVoices(*this, true);
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    if (AudioSystem* s = system) s->pauseVoices(*this, false);
}

void AudioSource::stop() {
    AudioSystem* s = system;
    if (s) s->stopVoices(*this);
    playing_ = false;
    paused_ = false;
    time_ = 0;
    mainStartPending = false;
    for (auto& o : oneShots) o = OneShot{};
}

bool AudioSource::isPlaying() const {
    if (playing_ && !paused_) return true;
    for (auto& o : oneShots)
        if (o.clip) return true;
    return false;
}

int AudioSource::activeOneShots() const {
    int n = 0;
    for (auto& o : oneShots) n += o.clip != nullptr;
    return n;
}

void AudioSource::advance(double dt) {
    if (playing_ && !paused_) {
        AudioClip* c = clip.get();
        double len = c ? c->length() : 0;
        time_ += dt * (pitch > 0 ? pitch : 0);
        if (len <= 0) {
            playing_ = false;
            time_ = 0;
        } else if (time_ >= len) {
            if (loop) {
                time_ = std::fmod(time_, len);
            } else {
                playing_ = false;
                time_ = 0;
            }
        }
    }
    for (auto& o : oneShots) {
        if (!o.clip) continue;
        o.time += dt * (pitch > 0 ? pitch : 0);
        if (o.time >= o.clip->length()) {
            // The channel stays noted for the system to release.
            o.clip = nullptr;
            o.time = 0;
        }
    }
}

float AudioSource::rolloffGain(float distance, float near, float far, AudioRolloff curve) {
    near = std::max(near, 0.01f);
    if (distance <= near) return 1;
    if (distance >= far || far <= near) return 0;
    if (curve == AudioRolloff::Linear) return (far - distance) / (far - near);
    // The inverse-distance curve of open air, lowered and stretched so it
    // meets silence at the far distance instead of trailing on for ever.
    const float atFar = near / far;
    return (near / distance - atFar) / (1 - atFar);
}

void AudioSource::hearFrom(const Vec3& ear, const Vec3& earRight) {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend <= 0) {
        hearUnplaced();
        return;
    }
    const Vec3 to = transform().position() - ear;
    const float d = glm::length(to);
    const float gain = rolloffGain(d, minDistance, maxDistance, rolloff);
    // A source at the listener's own head has no side.
    const float side = d > 1e-4f ? std::clamp(glm::dot(to / d, earRight), -1.0f, 1.0f) : 0.0f;
    heardGain_ = 1 + (gain - 1) * blend;
    heardPan_ = side * blend;
}

void AudioSource::hearUnplaced() {
    heardGain_ = 1;
    heardPan_ = 0;
}

}  // namespace eng
