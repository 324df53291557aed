#pragma once
#include <array>
#include <cstdint>

#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/audio/AudioClip.h"

namespace eng {

// How a source placed in space fades between its near and far distances.
// Logarithmic falls fast close by and slowly far off, as sound does in air;
// linear fades evenly. Either way it is silent from the far distance on.
enum class AudioRolloff : int32_t { Logarithmic = 0, Linear = 1 };

class AudioSystem;

// Plays clips. The state (what plays, where in the clip, volume, mute) is the
// same with or without an audio device; the audio system advances it in real
// time and a clip that does not loop stops at its end. One-shots play beside
// the main clip, each to its end, and count towards isPlaying(); stop() ends
// them too. Mute keeps playing silently. A source that is switched off (or on
// an inactive object) ignores play and one-shots, and stops when switched off.
//
// A source placed in space (`spatialBlend` 1) is heard from the listener: full
// within `minDistance`, silent beyond `maxDistance`, and louder in the ear on
// its side. Between 0 and 1 it mixes that with the plain, everywhere-alike
// sound of a 0 source (music, the interface).
class AudioSource : public Component {
    ENG_COMPONENT(AudioSource)
public:
    AssetRef<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0;
    float minDistance = 1;   // metres
    float maxDistance = 30;  // metres
    AudioRolloff rolloff = AudioRolloff::Logarithmic;

    ~AudioSource() override;
    void fields(FieldVisitor& f) override;
    void methods(MethodVisitor& m) override;
    void onEnable() override;
    void onDisable() override;

    void setClip(AudioClip* c);
    AudioClip* clipAsset() const { return clip.get(); }
    // Starts the clip from the beginning (resumes from the start if paused).
    void play();
    void playOneShot(AudioClip* c, float volumeScale = 1);
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Position in the main clip, seconds.
    double time() const { return time_; }
    int activeOneShots() const;
    // As last mixed: the share of the volume the listener hears after
    // distance, and the side it comes from (-1 left, 0 ahead or behind, 1 right).
    float heardGain() const { return heardGain_; }
    float heardPan() const { return heardPan_; }
    // The distance fade alone, 1 within `near`, 0 from `far` on.
    static float rolloffGain(float distance, float near, float far, AudioRolloff curve);

    // ---- for the audio system ----
    struct OneShot {
        AudioClip* clip = nullptr;
        float volumeScale = 1;
        double time = 0;
        int channel = -1;
    };
    static constexpr size_t kMaxOneShots = 8;
    void advance(double dt);
    // Works out what the listener at `ear` (facing with `earRight` to its
    // right) hears of this source; a plain source is heard alike everywhere.
    void hearFrom(const Vec3& ear, const Vec3& earRight);
    // No one listens: heard as a plain source.
    void hearUnplaced();
    // Whether the system has anything to run for this source.
    bool busy() const { return mainStartPending || playing_ || activeOneShots() > 0; }
    bool mainPlaying() const { return playing_; }
    int mainChannel = -1;
    bool mainStartPending = false;  // device voice to start
    std::array<OneShot, kMaxOneShots> oneShots{};
    int32_t systemIndex = -1;
    int32_t awakeIndex = -1;  // in the system's list of sources it visits
    AudioSystem* system = nullptr;  // set while registered

private:
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
    float heardGain_ = 1;
    float heardPan_ = 0;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::AudioRolloff, {"Logarithmic", 0}, {"Linear", 1})
