#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace eng {

namespace {
constexpr int kChannels = 64;
Mix_Chunk* chunkOf(AudioClip* c) { return c ? static_cast<Mix_Chunk*>(c->deviceChunk) : nullptr; }
// How much of a sound fully to one side the other ear still hears: a head
// shades it, it does not cut it off.
constexpr float kFarEarShare = 0.25f;

// Stereo panning of a channel that plays a source placed in space. 255 in
// both ears would take the panning off the channel (and put it back, with an
// allocation, on the next frame it leans), so a centred source gets 254.
void panChannel(int channel, const AudioSource& s) {
    if (channel < 0 || s.spatialBlend <= 0) return;
    const float p = s.heardPan();
    const float far = 1 - (1 - kFarEarShare) * std::fabs(p);
    const float left = p > 0 ? far : 1, right = p < 0 ? far : 1;
    Mix_SetPanning(channel, Uint8(left * 254 + 0.5f), Uint8(right * 254 + 0.5f));
}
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
    } else if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        // The game's sounds are all mono at 22050 Hz. The mixer keeps that
        // rate, so a sound is not held at twice its samples again, but mixes
        // in stereo: creatures' voices are panned to the side they come from,
        // and a mono mixer cannot pan. Each sound is held at twice its bytes
        // as loaded (a 44100 Hz stereo mixer held four times).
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
        if (c->samples.empty() && c->sourcePath.empty()) takeSamplesBack(*c);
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
    std::vector<AudioListener*> listeners;
    world.findComponents<AudioListener>(listeners);
    for (AudioListener* l : listeners)
        if (l->isActiveAndEnabled()) setListener(l);
    adopted_ = true;
}

void AudioSystem::setListener(AudioListener* l) { listener_ = l; }

void AudioSystem::clearListener(AudioListener* l) {
    if (listener_.get() == l) listener_.reset();
}

bool AudioSystem::findEar(World& world) {
    const Transform* t = nullptr;
    AudioListener* l = listener_.get();
    if (l && l->isActiveAndEnabled()) {
        t = &l->transform();
    } else {
        GameObject* cam = camera_.get();
        if (!cam || !cam->activeInHierarchy() || !cam->compareTag("MainCamera")) {
            cam = world.findWithTag("MainCamera");
            camera_ = cam;
        }
        if (cam) t = &cam->transform();
    }
    earFound_ = t != nullptr;
    if (t) {
        ear_ = t->position();
        earRight_ = t->right();
    }
    return earFound_;
}

void AudioSystem::hear(AudioSource& s) {
    if (earFound_) s.hearFrom(ear_, earRight_);
    else s.hearUnplaced();
}

void AudioSystem::beginFrame(World& world) {
    ++frame_;
    if (!adopted_) adoptExisting(world);
}

void AudioSystem::endFrame(World& world) {
    if (world.contentChanges() != changesSeen_) {
        changesSeen_ = world.contentChanges();
        changeFrame_ = frame_;
        releaseDue_ = true;
    }
    constexpr uint64_t kSettleFrames = 60;
    if (!releaseDue_ || frame_ - changeFrame_ < kSettleFrames) return;
    releaseDue_ = false;
    if (!deviceOpen_) return;
    const int channels = Mix_AllocateChannels(-1);
    for (size_t i = 0; i < chunked_.size();) {
        AudioClip& c = *chunked_[i];
        Mix_Chunk* chunk = chunkOf(&c);
        bool keep = c.deviceStarted >= changeFrame_;
        // A clip whose samples only the device holds keeps them there.
        keep = keep || (c.samples.empty() && c.sourcePath.empty());
        for (int ch = 0; ch < channels && !keep; ++ch) keep = Mix_Playing(ch) && Mix_GetChunk(ch) == chunk;
        if (keep) {
            ++i;
            continue;
        }
        Mix_FreeChunk(chunk);
        c.deviceChunk = nullptr;
        chunked_[i] = chunked_.back();
        chunked_.pop_back();
    }
}

bool AudioSystem::ensureChunk(AudioClip& c) {
    if (!deviceOpen_) return false;
    if (c.deviceChunk) return true;
    if (c.samples.empty() && !c.sourcePath.empty() && c.framesNotHeld > 0) {
        AudioClip again;
        std::string why;
        if (!AudioClip::loadWavFile(c.sourcePath, again, why) || again.frames() != c.framesNotHeld ||
            again.channels != c.channels || again.sampleRate != c.sampleRate) {
            if (why.empty()) why = c.sourcePath + ": changed since it was loaded";
            Log::warning("audio: clip \"" + c.name() + "\" could not go to the device: " + why);
            c.sourcePath.clear();  // said once: the clip stays silent
            return false;
        }
        c.samples = std::move(again.samples);
    }
    if (c.samples.empty()) return false;
    Mix_Chunk* chunk = nullptr;
    int rate = 0, outChannels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &outChannels);
    const bool direct = rate == c.sampleRate && format == AUDIO_S16SYS && (outChannels == 1 || outChannels == 2) &&
                        c.channels <= outChannels;
    if (direct) {
        // The mixer's own rate and sample format: the samples go over as they
        // are (a mono clip to both sides), without a file made of them and
        // the mixer's converted copy besides.
        const size_t frames = c.frames();
        const size_t bytes = frames * size_t(outChannels) * sizeof(int16_t);
        auto* buf = static_cast<int16_t*>(SDL_malloc(bytes));
        chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (buf && chunk && bytes <= 0xffffffffu) {
            for (size_t f = 0; f < frames; ++f)
                for (int k = 0; k < outChannels; ++k)
                    buf[f * size_t(outChannels) + size_t(k)] = c.samples[f * size_t(c.channels) + size_t(k % c.channels)];
            chunk->allocated = 1;  // the mixer frees buf with the chunk
            chunk->abuf = reinterpret_cast<Uint8*>(buf);
            chunk->alen = Uint32(bytes);
            chunk->volume = MIX_MAX_VOLUME;
        } else {
            SDL_free(buf);
            SDL_free(chunk);
            chunk = nullptr;
        }
    } else {
        std::vector<uint8_t> wav = c.toWav();
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    if (!chunk) {
        Log::warning("audio: clip \"" + c.name() + "\" could not go to the device: " + Mix_GetError());
        return false;
    }
    c.deviceChunk = chunk;
    chunked_.push_back(&c);
    if (direct) {
        // The device's copy is the clip's only one while the device is open.
        c.framesNotHeld = c.frames();
        std::vector<int16_t>().swap(c.samples);
    }
    return true;
}

void AudioSystem::takeSamplesBack(AudioClip& c) {
    const Mix_Chunk* chunk = chunkOf(&c);
    int rate = 0, outChannels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &outChannels);
    if (!chunk || format != AUDIO_S16SYS || outChannels < c.channels || outChannels < 1) return;
    const auto* buf = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t frames = std::min(c.framesNotHeld, size_t(chunk->alen) / sizeof(int16_t) / size_t(outChannels));
    c.samples.resize(frames * size_t(c.channels));
    for (size_t f = 0; f < frames; ++f)
        for (int k = 0; k < c.channels; ++k) c.samples[f * size_t(c.channels) + size_t(k)] = buf[f * size_t(outChannels) + size_t(k)];
    c.framesNotHeld = 0;
}

static int mixVolume(const AudioSource& s, float scale) {
    if (s.mute) return 0;
    float v = std::clamp(s.volume * scale * s.heardGain(), 0.0f, 1.0f);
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
    c->deviceStarted = frame_;
    int ch = Mix_PlayChannel(-1, chunkOf(c), s.loop ? -1 : 0);
    if (ch < 0) return;  // every channel busy: silent, the state still runs
    s.mainChannel = ch;
    Mix_Volume(ch, mixVolume(s, 1));
    panChannel(ch, s);
    if (s.isPaused()) Mix_Pause(ch);
}

void AudioSystem::startOneShot(AudioSource& s, size_t slot) {
    auto& o = s.oneShots[slot];
    // Heard from where the listener stood last frame, so a far-off one-shot
    // does not open with a full-volume crack before the frame catches up.
    hear(s);
    if (!o.clip || !ensureChunk(*o.clip)) return;
    o.clip->deviceStarted = frame_;
    int ch = Mix_PlayChannel(-1, chunkOf(o.clip), 0);
    if (ch < 0) return;
    o.channel = ch;
    Mix_Volume(ch, mixVolume(s, o.volumeScale));
    panChannel(ch, s);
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
    if (s.mainChannel >= 0) {
        Mix_Volume(s.mainChannel, mixVolume(s, 1));
        panChannel(s.mainChannel, s);
    }
    for (auto& o : s.oneShots)
        if (o.channel >= 0) {
            Mix_Volume(o.channel, mixVolume(s, o.volumeScale));
            panChannel(o.channel, s);
        }
}

void AudioSystem::lateFrame(World& world) {
    // Sounds run on the wall clock: a slowed or paused game does not stretch them.
    double dt = world.time().unscaledDeltaTime;
    if (!awake_.empty()) findEar(world);
    for (size_t i = 0; i < awake_.size();) {
        AudioSource& s = *awake_[i];
        hear(s);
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
