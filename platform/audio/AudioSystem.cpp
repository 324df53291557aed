#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace eng {

namespace {
constexpr int kChannels = 64;
Mix_Chunk* chunkOf(AudioClip* c) { return c ? static_cast<Mix_Chunk*>(c->deviceChunk) : nullptr; }
}  // namespace

AudioSystem::AudioSystem() {
    sources_.reserve(128);
    awake_.reserve(128);
}

AudioSystem::~AudioSystem() {
    closeDevice();
    for (AudioSource* s : sources_) {
        s->system = nullptr;
        s->systemIndex = -1;
        s->awakeIndex = -1;
    }
}

bool AudioSystem::openDevice() {
    if (deviceOpen_) return true;
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 512) != 0) {
        // The game's sounds are all mono at 22050 Hz and none is panned: a
        // mixer in that format holds each sound as loaded, where a stereo
        // mixer at twice the rate held four times the bytes and more (about
        // 20 MB in play). The device converts the mix on its way out instead.
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        Mix_AllocateChannels(kChannels);
        deviceOpen_ = true;
        return true;
    }
    if (!warned_) {
        Log::warning("audio: no output device (" + why + "); the game plays on silently");
        warned_ = true;
    }
    return false;
}

void AudioSystem::closeDevice() {
    if (!deviceOpen_) return;
    Mix_HaltChannel(-1);
    for (AudioClip* c : chunked_) {
        Mix_FreeChunk(chunkOf(c));
        c->deviceChunk = nullptr;
    }
    chunked_.clear();
    for (AudioSource* s : sources_) {
        s->mainChannel = -1;
        for (auto& o : s->oneShots) o.channel = -1;
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

void AudioSystem::add(AudioSource& s) {
    if (s.system == this) return;
    s.system = this;
    s.systemIndex = int32_t(sources_.size());
    sources_.push_back(&s);
    if (s.busy()) wake(s);
}

void AudioSystem::wake(AudioSource& s) {
    if (s.system != this || s.awakeIndex >= 0) return;
    s.awakeIndex = int32_t(awake_.size());
    awake_.push_back(&s);
}

void AudioSystem::sleep(AudioSource& s) {
    const size_t i = size_t(s.awakeIndex);
    if (s.awakeIndex < 0 || i >= awake_.size() || awake_[i] != &s) return;
    awake_[i] = awake_.back();
    awake_[i]->awakeIndex = int32_t(i);
    awake_.pop_back();
    s.awakeIndex = -1;
}

void AudioSystem::remove(AudioSource& s) {
    if (s.system != this) return;
    stopVoices(s);
    sleep(s);
    size_t i = size_t(s.systemIndex);
    if (i < sources_.size() && sources_[i] == &s) {
        sources_[i] = sources_.back();
        sources_[i]->systemIndex = int32_t(i);
        sources_.pop_back();
    }
    s.system = nullptr;
    s.systemIndex = -1;
}

void AudioSystem::adoptExisting(World& world) {
    // Sources enabled before the system existed never registered.
    std::vector<AudioSource*> found;
    world.findComponents<AudioSource>(found);
    for (AudioSource* s : found)
        if (s->isActiveAndEnabled()) add(*s);
    adopted_ = true;
}

void AudioSystem::beginFrame(World& world) {
    if (!adopted_) adoptExisting(world);
}

bool AudioSystem::ensureChunk(AudioClip& c) {
    if (!deviceOpen_) return false;
    if (c.deviceChunk) return true;
    if (c.samples.empty()) return false;
    std::vector<uint8_t> wav = c.toWav();
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::warning("audio: clip \"" + c.name() + "\" could not go to the device: " + Mix_GetError());
        return false;
    }
    c.deviceChunk = chunk;
    chunked_.push_back(&c);
    return true;
}

static int mixVolume(const AudioSource& s, float scale) {
    if (s.mute) return 0;
    float v = std::clamp(s.volume * scale, 0.0f, 1.0f);
    return int(v * MIX_MAX_VOLUME + 0.5f);
}

static void haltIfOurs(int& channel, AudioClip* clip) {
    if (channel < 0) return;
    if (Mix_GetChunk(channel) == chunkOf(clip)) Mix_HaltChannel(channel);
    channel = -1;
}

void AudioSystem::startMain(AudioSource& s) {
    s.mainStartPending = false;
    AudioClip* c = s.clipAsset();
    if (!c || !ensureChunk(*c)) return;
    int ch = Mix_PlayChannel(-1, chunkOf(c), s.loop ? -1 : 0);
    if (ch < 0) return;  // every channel busy: silent, the state still runs
    s.mainChannel = ch;
    Mix_Volume(ch, mixVolume(s, 1));
    if (s.isPaused()) Mix_Pause(ch);
}

void AudioSystem::startOneShot(AudioSource& s, size_t slot) {
    auto& o = s.oneShots[slot];
    if (!o.clip || !ensureChunk(*o.clip)) return;
    int ch = Mix_PlayChannel(-1, chunkOf(o.clip), 0);
    if (ch < 0) return;
    o.channel = ch;
    Mix_Volume(ch, mixVolume(s, o.volumeScale));
}

void AudioSystem::stopMain(AudioSource& s) {
    if (deviceOpen_) haltIfOurs(s.mainChannel, s.clipAsset());
    s.mainChannel = -1;
}

void AudioSystem::stopOneShot(AudioSource& s, size_t slot) {
    auto& o = s.oneShots[slot];
    if (deviceOpen_) haltIfOurs(o.channel, o.clip);
    o.channel = -1;
}

void AudioSystem::stopVoices(AudioSource& s) {
    stopMain(s);
    for (size_t i = 0; i < AudioSource::kMaxOneShots; ++i) stopOneShot(s, i);
}

void AudioSystem::pauseVoices(AudioSource& s, bool paused) {
    if (!deviceOpen_ || s.mainChannel < 0) return;
    if (paused) Mix_Pause(s.mainChannel);
    else Mix_Resume(s.mainChannel);
}

void AudioSystem::syncVolume(AudioSource& s) {
    if (s.mainChannel >= 0) Mix_Volume(s.mainChannel, mixVolume(s, 1));
    for (auto& o : s.oneShots)
        if (o.channel >= 0) Mix_Volume(o.channel, mixVolume(s, o.volumeScale));
}

void AudioSystem::lateFrame(World& world) {
    // Sounds run on the wall clock: a slowed or paused game does not stretch them.
    double dt = world.time().unscaledDeltaTime;
    for (size_t i = 0; i < awake_.size();) {
        AudioSource& s = *awake_[i];
        if (s.mainStartPending) {
            // Started this frame: it begins to run from the next one.
            if (deviceOpen_) startMain(s);
            else s.mainStartPending = false;
            ++i;
            continue;
        }
        if (!s.busy()) {
            // Stopped since the last frame: its voices went with the stop.
            sleep(s);
            continue;
        }
        bool wasPlaying = s.mainPlaying();
        std::array<AudioClip*, AudioSource::kMaxOneShots> before;
        for (size_t k = 0; k < before.size(); ++k) before[k] = s.oneShots[k].clip;
        s.advance(dt);
        if (deviceOpen_) {
            if (wasPlaying && !s.mainPlaying()) stopMain(s);
            for (size_t k = 0; k < before.size(); ++k)
                if (before[k] && !s.oneShots[k].clip) haltIfOurs(s.oneShots[k].channel, before[k]);
            syncVolume(s);
        }
        if (s.busy())
            ++i;
        else
            sleep(s);  // the next source takes its place in the list
    }
}

AudioSystem* installAudio(World& world) {
    if (!world.assets().hasKind(AudioClip::kAssetKind)) registerAudioAssets(world.assets());
    if (AudioSystem* s = world.system<AudioSystem>()) return s;
    return world.addSystem<AudioSystem>();
}

}  // namespace eng
