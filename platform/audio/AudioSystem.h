#pragma once
#include <string>
#include <vector>

#include "platform/World.h"

namespace eng {

class AudioSource;
class AudioClip;

// Keeps every enabled audio source's state moving in real time and, when a
// device is open, mirrors it onto mixer channels (start, pause, volume, mute,
// stop). Only sources with something to run (a clip playing, paused or about
// to start, or a one-shot) are visited each frame; a silent source costs
// nothing until it plays again. Headless runs never open the device. When the device cannot open the
// game plays on silently and the log says so once.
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

    // The system of the source's world, if any.
    static AudioSystem* of(World& w) { return w.system<AudioSystem>(); }

private:
    void startMain(AudioSource& s);
    void syncVolume(AudioSource& s);
    bool ensureChunk(AudioClip& c);
    void adoptExisting(World& world);
    void sleep(AudioSource& s);

    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> awake_;
    std::vector<AudioClip*> chunked_;  // clips holding a device chunk
    bool deviceOpen_ = false;
    bool warned_ = false;
    bool adopted_ = false;
};

// Registers the "clip" asset kind and adds the audio system (once). The
// program opens the device afterwards when it is not headless.
AudioSystem* installAudio(World& world);

}  // namespace eng
