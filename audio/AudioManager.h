#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "platform/Component.h"
#include "platform/audio/AudioSource.h"

// All sound of the game: the two music sources, the click, the table of named
// one-shot sounds (one source each) and the two looping monster voices. The
// music and sound groups follow the saved mute flags. Survives scene loads; a
// second copy destroys itself.
class AudioManager : public eng::Component {
    ENG_COMPONENT(AudioManager)
public:
    static inline eng::Ref<AudioManager> ins;

    std::vector<eng::Ref<eng::AudioSource>> settingsMusic;
    std::vector<eng::Ref<eng::AudioSource>> settingsSound;
    std::vector<eng::AssetRef<eng::AudioClip>> audioClips;
    eng::Ref<eng::AudioSource> sourceBackGround;
    eng::Ref<eng::AudioSource> sourceBackGroundIngame;
    eng::Ref<eng::AudioSource> sourceClick;
    std::vector<eng::Ref<eng::AudioSource>> audioSourceOncePlay;
    eng::Ref<eng::AudioSource> randomVoiceSnail;
    std::vector<eng::AssetRef<eng::AudioClip>> clipVoiceSnail;
    eng::Ref<eng::AudioSource> randomNoiseTrask;
    std::vector<eng::AssetRef<eng::AudioClip>> clipNoiseTrask;
    std::vector<eng::AssetRef<eng::AudioClip>> clipMiniGameMap2;
    std::vector<Sound> sounds;
    bool checkRandomNnoiseTrask = false;
    bool checkRandomSoundSnail = false;

    // Stops every one-shot sound, then plays the named one.
    void PlayOther(const std::string& nameSound);
    // Plays the named sound alongside whatever sounds.
    void PlayOtherJumpAndMove(const std::string& nameSound);
    void StopOther(const std::string& nameSound);
    void StopOtherJumpAndMove(const std::string& nameSound);
    void StopAllSound();
    void Click();
    void PlayBackGround();
    void StopBackGround();
    void PlayBackGroundIngame();
    void StopBackGroundIngame();
    // true mutes the group.
    void SettingsMusic(bool stage);
    void SettingsSound(bool stage);
    // Whether the player has switched the sound effects off. Creatures carry
    // their own sources, made with each map, so they ask this themselves.
    static bool soundMuted();
    void PlayVoiceSnail();
    void StopVoiceSnail();
    void RandomNoiseTrask();
    void PauseBg(bool win);
    void ContinueBg();
    void CreateSound();

    eng::Routine IePause(bool win);
    eng::Routine IePlayVoiceSnail();
    eng::Routine IeRandomNoiseTrask();

    // Names of the sounds started through the table, oldest first (the
    // latest kPlayedKept), for scripted checks.
    const std::deque<std::string>& playedSounds() const { return played_; }
    void clearPlayedSounds() { played_.clear(); }
    static constexpr size_t kPlayedKept = 512;

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

private:
    const Sound* findSound(const std::string& name) const;
    eng::AudioSource* sourceFor(const Sound& s) const;
    void numberSounds();
    void play(const Sound& s);
    std::deque<std::string> played_;
    eng::RoutineId voiceSnail_;
    eng::RoutineId noiseTrask_;
};
