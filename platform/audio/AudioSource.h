#pragma once
#include <array>
#include <cstdint>

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

namespace eng {

class AudioSystem;

// Plays clips. The state (what plays, where in the clip, volume, mute) is the
// same with or without an audio device; the audio system advances it in real
// time and a clip that does not loop stops at its end. One-shots play beside
// the main clip, each to its end, and count towards isPlaying(); stop() ends
// them too. Mute keeps playing silently. A source that is switched off (or on
// an inactive object) ignores play and one-shots, and stops when switched off.
class AudioSource : public Component {
    ENG_COMPONENT(AudioSource)
public:
    AssetRef<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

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

    // ---- for the audio system ----
    struct OneShot {
        AudioClip* clip = nullptr;
        float volumeScale = 1;
        double time = 0;
        int channel = -1;
    };
    static constexpr size_t kMaxOneShots = 8;
    void advance(double dt);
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
};

}  // namespace eng
