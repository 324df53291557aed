/*
 * Plays the game's sounds through audio sources wired up in the scene data. A named sound goes
 * through findSound to its table entry and through sourceFor to the source with the same index, so
 * sounds and audioSourceOncePlay have to run in parallel. Music and click have sources of their
 * own, and the creature voices are routines that repeat until a flag stops them. One instance,
 * held in ins, serves every scene, and it must number the table before the first sound plays.
 */
#include "audio/AudioManager.h"

#include "core/GameController.h"
#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

ENG_REGISTER_COMPONENT(AudioManager);

void AudioManager::fields(eng::FieldVisitor& f) {
    f("settingsMusic", settingsMusic);
    f("settingsSound", settingsSound);
    f("audioClips", audioClips);
    f("sourceBackGround", sourceBackGround);
    f("sourceBackGroundIngame", sourceBackGroundIngame);
    f("sourceClick", sourceClick);
    f("audioSourceOncePlay", audioSourceOncePlay);
    f("randomVoiceSnail", randomVoiceSnail);
    f("clipVoiceSnail", clipVoiceSnail);
    f("randomNoiseTrask", randomNoiseTrask);
    f("clipNoiseTrask", clipNoiseTrask);
    f("clipMiniGameMap2", clipMiniGameMap2);
    f("sounds", sounds);
    f("checkRandomNnoiseTrask", checkRandomNnoiseTrask);
    f("checkRandomSoundSnail", checkRandomSoundSnail);
}

void AudioManager::methods(eng::MethodVisitor& m) {
    m("PlayOther", this, &AudioManager::PlayOther);
    m("PlayOtherJumpAndMove", this, &AudioManager::PlayOtherJumpAndMove);
    m("StopOther", this, &AudioManager::StopOther);
    m("StopOtherJumpAndMove", this, &AudioManager::StopOtherJumpAndMove);
    m("StopAllSound", this, &AudioManager::StopAllSound);
    m("Click", this, &AudioManager::Click);
    m("PlayBackGround", this, &AudioManager::PlayBackGround);
    m("StopBackGround", this, &AudioManager::StopBackGround);
    m("PlayBackGroundIngame", this, &AudioManager::PlayBackGroundIngame);
    m("StopBackGroundIngame", this, &AudioManager::StopBackGroundIngame);
    m("SettingsMusic", this, &AudioManager::SettingsMusic);
    m("SettingsSound", this, &AudioManager::SettingsSound);
    m("PlayVoiceSnail", this, &AudioManager::PlayVoiceSnail);
    m("StopVoiceSnail", this, &AudioManager::StopVoiceSnail);
    m("RandomNoiseTrask", this, &AudioManager::RandomNoiseTrask);
    m("PauseBg", this, &AudioManager::PauseBg);
    m("ContinueBg", this, &AudioManager::ContinueBg);
    m("CreateSound", this, &AudioManager::CreateSound);
}

void AudioManager::onCreate() {
    // A later scene may bring its own copy. It leaves before touching ins or the preferences, so
    // the first manager keeps its state.
    if (ins && ins.get() != this) {
        world().destroy(&gameObject());
        return;
    }
    ins = this;
    Prefs::bind(world());
    world().keepAcrossLoads(&gameObject());
    // Numbered here as well as on the first frame: another component's first
    // frame may play a sound before ours runs.
    numberSounds();
}

// A duplicate being destroyed must not clear the reference to the manager that stays.
void AudioManager::onDestroy() {
    if (ins.get() == this) ins.reset();
}

// Overwrites whatever number the data carried: the entry at index 3 gets number 3 and so plays on
// audioSourceOncePlay[3].
void AudioManager::numberSounds() {
    for (size_t i = 0; i < sounds.size(); ++i) sounds[i].number = static_cast<int32_t>(i);
}

void AudioManager::onFirstFrame() {
    numberSounds();
    // Only exactly 1.0 mutes: other values stay audible at start.
    if (Prefs::SAVEVOLUMEMUSIC == 1.0f) SettingsMusic(true);
    if (Prefs::SAVEVOLUMESOUND == 1.0f) SettingsSound(true);
}

// With duplicate names the first entry wins; an unknown name gives nullptr, which callers pass
// over silently. The pointer goes into sounds and is stale once CreateSound replaces the table.
const Sound* AudioManager::findSound(const std::string& name) const {
    for (const Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

// Returns nullptr, with an error in the log, when the source list is shorter than the table or the
// slot is empty.
eng::AudioSource* AudioManager::sourceFor(const Sound& s) const {
    if (s.number < 0 || static_cast<size_t>(s.number) >= audioSourceOncePlay.size() ||
        !audioSourceOncePlay[static_cast<size_t>(s.number)]) {
        eng::Log::error("AudioManager on \"" + gameObject().path() + "\": sound \"" + s.name +
                        "\" has no source in audioSourceOncePlay[" + std::to_string(s.number) + "]");
        return nullptr;
    }
    return audioSourceOncePlay[static_cast<size_t>(s.number)].get();
}

// The entry's settings are copied to the source on each play, so changes to the table take effect
// at the next start. A sound without a source is not recorded in played_.
void AudioManager::play(const Sound& s) {
    eng::AudioSource* src = sourceFor(s);
    if (!src) return;
    src->volume = s.volume;
    src->loop = s.loop;
    src->setClip(s.clip.get());
    src->play();
    // Dropping the oldest name before adding keeps the list at kPlayedKept: with 512 names held,
    // one goes and the new one makes 512 again.
    if (played_.size() >= kPlayedKept) played_.pop_front();
    played_.push_back(s.name);
}

// The stop comes before the lookup, so an unknown name still silences the table sounds.
void AudioManager::PlayOther(const std::string& nameSound) {
    StopAllSound();
    if (const Sound* s = findSound(nameSound)) play(*s);
}

void AudioManager::PlayOtherJumpAndMove(const std::string& nameSound) {
    if (const Sound* s = findSound(nameSound)) play(*s);
}

void AudioManager::StopOther(const std::string& nameSound) {
    if (const Sound* s = findSound(nameSound))
        if (eng::AudioSource* src = sourceFor(*s)) src->stop();
}

void AudioManager::StopOtherJumpAndMove(const std::string& nameSound) { StopOther(nameSound); }

// Reaches only the sources in audioSourceOncePlay, and skips empty slots.
void AudioManager::StopAllSound() {
    for (auto& r : audioSourceOncePlay)
        if (eng::AudioSource* src = r.get()) src->stop();
}

void AudioManager::Click() {
    if (eng::AudioSource* s = sourceClick.get()) s->play();
}

void AudioManager::PlayBackGround() {
    if (eng::AudioSource* s = sourceBackGround.get()) s->play();
}
void AudioManager::StopBackGround() {
    if (eng::AudioSource* s = sourceBackGround.get()) s->stop();
}
void AudioManager::PlayBackGroundIngame() {
    if (eng::AudioSource* s = sourceBackGroundIngame.get()) s->play();
}
void AudioManager::StopBackGroundIngame() {
    if (eng::AudioSource* s = sourceBackGroundIngame.get()) s->stop();
}

void AudioManager::SettingsMusic(bool stage) {
    for (auto& r : settingsMusic)
        if (eng::AudioSource* s = r.get()) s->mute = stage;
}

void AudioManager::SettingsSound(bool stage) {
    for (auto& r : settingsSound)
        if (eng::AudioSource* s = r.get()) s->mute = stage;
}

// Needs no manager, only bound preferences; before they are bound, sound counts as not muted.
bool AudioManager::soundMuted() { return Prefs::bound() && Prefs::SAVEVOLUMESOUND == 1.0f; }

// Each creature voice runs one loop at a time. A loop told to stop ends only
// when its wait is over, so starting again within that wait (the snail woken,
// rested and woken again; the Trask's map lost and revived) would otherwise
// leave two loops calling over each other.
void AudioManager::PlayVoiceSnail() {
    // The old loop is stopped by its id before the new one starts, because the new one clears the
    // flag that would have ended the old.
    stopRoutine(voiceSnail_);
    voiceSnail_ = startRoutine(IePlayVoiceSnail());
}

// Silences the source at once, but the loop sees the flag only when its wait is over, up to 7 s
// later.
void AudioManager::StopVoiceSnail() {
    checkRandomSoundSnail = true;
    if (eng::AudioSource* s = randomVoiceSnail.get()) s->stop();
}

void AudioManager::RandomNoiseTrask() {
    stopRoutine(noiseTrask_);
    noiseTrask_ = startRoutine(IeRandomNoiseTrask());
}

// The routine's id is not kept, so a pending resume can be cancelled only through stopAllRoutines.
void AudioManager::PauseBg(bool win) { startRoutine(IePause(win)); }

void AudioManager::ContinueBg() {
    eng::AudioSource* s = sourceBackGround.get();
    // Without a source or clip there is nothing to resume, and the running routines are left
    // alone.
    if (!s || !s->clipAsset()) return;
    // Cancels a pending IePause, which would otherwise call play again later. The creature loops
    // are routines of this component too, so they end with it.
    stopAllRoutines();
    s->play();
}

// Builds the new table aside and swaps it in whole, one entry per clip in the order of audioClips.
void AudioManager::CreateSound() {
    std::vector<Sound> rebuilt(audioClips.size());
    for (size_t i = 0; i < audioClips.size(); ++i) {
        Sound& s = rebuilt[i];
        s.clip = audioClips[i];
        // If the clip itself is not there, the name stored in its reference is used.
        s.name = audioClips[i] ? audioClips[i]->name() : audioClips[i].name;
        s.volume = 1;
        s.pitch = 1;
    }
    sounds = std::move(rebuilt);
}

eng::Routine AudioManager::IePause(bool win) {
    if (eng::AudioSource* s = sourceBackGround.get()) s->pause();
    co_await eng::waitSeconds(win ? 2.7 : 4.0);
    // Looked up again after the wait, since the source may have gone in the meantime.
    if (eng::AudioSource* s = sourceBackGround.get()) s->play();
}

eng::Routine AudioManager::IePlayVoiceSnail() {
    checkRandomSoundSnail = false;
    for (;;) {
        // Tested at the start of every round, so the voice also ends by itself when the game is no
        // longer running or its controller is gone.
        if (checkRandomSoundSnail || !GameController::ins || !GameController::ins->inGame) co_return;
        eng::AudioSource* src = randomVoiceSnail.get();
        if (src && !clipVoiceSnail.empty()) {
            // The result is used directly as an index, which relies on the upper bound being left
            // out: three clips give 0, 1 or 2.
            int32_t i = world().random().range(0, static_cast<int32_t>(clipVoiceSnail.size()));
            eng::AudioClip* c = clipVoiceSnail[static_cast<size_t>(i)].get();
            src->setClip(c);
            src->playOneShot(c);
        }
        co_await eng::waitSeconds(7);
    }
}

eng::Routine AudioManager::IeRandomNoiseTrask() {
    for (;;) {
        // Unlike the snail's loop, this one does not clear its flag on starting, so the flag must
        // be false before RandomNoiseTrask is called.
        if (checkRandomNnoiseTrask) co_return;
        eng::AudioSource* src = randomNoiseTrask.get();
        if (src && !clipNoiseTrask.empty()) {
            int32_t i = world().random().range(0, static_cast<int32_t>(clipNoiseTrask.size()));
            src->playOneShot(clipNoiseTrask[static_cast<size_t>(i)].get());
        }
        // Drawn anew each round, between 10 and 15 s, so the noise does not fall into a steady
        // beat.
        co_await eng::waitSeconds(world().random().range(10, 15));
    }
}
