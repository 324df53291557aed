#pragma once
#include <string>
#include <vector>

#include "platform/MathTypes.h"
#include "platform/Ref.h"
#include "platform/World.h"

namespace eng {

class AudioSource;
class AudioClip;
class AudioListener;
class GameObject;

// Keeps every enabled audio source's state moving in real time and, when a
// device is open, mirrors it onto mixer channels (start, pause, volume, mute,
// stop). Only sources with something to run (a clip playing, paused or about
// to start, or a one-shot) are visited each frame; a silent source costs
// nothing until it plays again. Headless runs never open the device. When the device cannot open the
// game plays on silently and the log says so once.
//
// Sources placed in space are heard from the enabled AudioListener, or else
// from the main camera; the share of volume and the side each is heard from
// are worked out every frame it sounds, the same with or without a device,
// and a device gets them as channel volume and stereo panning.
class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // Opens the output device; false (and one warning) when it cannot.
    bool openDevice();
    bool deviceOpen() const { return deviceOpen_; }
    void closeDevice();

    void beginFrame(World& world) override;
    void lateFrame(World& world) override;
    // A second after each new scene or map (World::contentChanges), the
    // device gives back the clips it holds that are not sounding and have not
    // started since (the last map's), where the clip can read its samples again.
    void endFrame(World& world) override;
    size_t clipsOnDevice() const { return chunked_.size(); }

    // ---- for sources ----
    void add(AudioSource& s);
    void remove(AudioSource& s);
    // Device side of a source's state change.
    void stopVoices(AudioSource& s);
    void stopMain(AudioSource& s);
    void stopOneShot(AudioSource& s, size_t slot);
    void startOneShot(AudioSource& s, size_t slot);
    void pauseVoices(AudioSource& s, bool paused);
    // The source has started something: it is visited from now on.
    void wake(AudioSource& s);
    size_t sourceCount() const { return sources_.size(); }
    // Sources visited each frame.
    size_t awakeCount() const { return awake_.size(); }
    void setListener(AudioListener* l);
    void clearListener(AudioListener* l);

    // The system of the source's world, if any.
    static AudioSystem* of(World& w) { return w.system<AudioSystem>(); }

private:
    void startMain(AudioSource& s);
    void syncVolume(AudioSource& s);
    bool ensureChunk(AudioClip& c);
    // Before the device closes: the samples of a clip only the device held.
    void takeSamplesBack(AudioClip& c);
    void adoptExisting(World& world);
    void sleep(AudioSource& s);
    bool findEar(World& world);
    void hear(AudioSource& s);

    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> awake_;
    std::vector<AudioClip*> chunked_;  // clips holding a device chunk
    uint64_t frame_ = 0;
    uint64_t changesSeen_ = 0;
    uint64_t changeFrame_ = 0;
    bool releaseDue_ = false;
    bool deviceOpen_ = false;
    bool warned_ = false;
    bool adopted_ = false;
    Ref<AudioListener> listener_;
    Ref<GameObject> camera_;  // heard from when no listener is on
    Vec3 ear_{0, 0, 0};
    Vec3 earRight_{1, 0, 0};
    bool earFound_ = false;
};

// Registers the "clip" asset kind and adds the audio system (once). The
// program opens the device afterwards when it is not headless.
AudioSystem* installAudio(World& world);

}  // namespace eng
