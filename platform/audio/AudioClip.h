#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AssetStore.h"

namespace eng {

// A sound, loaded by name from `<data>/sounds/NAME.wav` (16-bit PCM). The
// file is read whole and checked at load, but only its length is kept: the
// audio system reads the samples again when it first hands the clip to the
// device, and the device's copy is then the only one. A clip made in code
// keeps its samples until the device takes them (they come back when the
// device closes). Headless runs use only the length.
class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "clip";

    int32_t sampleRate = 22050;
    int32_t channels = 1;
    std::vector<int16_t> samples;  // interleaved; empty while the file or the device holds them
    void* deviceChunk = nullptr;   // owned by the audio system
    uint64_t deviceStarted = 0;    // the audio system's frame it last started on the device
    // Frames of a clip whose samples are not held here.
    size_t framesNotHeld = 0;
    // The file a clip loaded by name reads its samples from again.
    std::string sourcePath;

    ~AudioClip() override;
    // Length in seconds.
    double length() const;
    // Sample frames (one sample a channel), held here or by the device.
    size_t frames() const;
    const std::string& name() const { return assetName(); }

    // Parses a RIFF/WAVE file of 8- or 16-bit PCM. False with `error` set on
    // anything else.
    static bool parseWav(const std::vector<uint8_t>& bytes, AudioClip& out, std::string& error);
    static bool loadWavFile(const std::string& path, AudioClip& out, std::string& error);
    // The clip as a 16-bit PCM RIFF/WAVE file.
    std::vector<uint8_t> toWav() const;
};

// Registers the "clip" kind with the store.
void registerAudioAssets(AssetStore& store);

}  // namespace eng
