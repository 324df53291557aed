/*
 * Turns RIFF/WAVE bytes into interleaved 16-bit samples and back, and supplies the loader behind
 * the "clip" asset kind. That loader goes through loadWavFile to parseWav, then drops the samples
 * and keeps their frame count and the file path. From then on frames() and length() answer from
 * the stored count, until the audio system fills the samples again. toWav goes the other way, for
 * a mixer that cannot take the samples as they are.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

AudioClip::~AudioClip() = default;

size_t AudioClip::frames() const {
    // Guards the division below; length() then gives 0 as well.
    if (channels <= 0) return 0;
    return samples.empty() ? framesNotHeld : samples.size() / size_t(channels);
}

double AudioClip::length() const {
    if (sampleRate <= 0 || channels <= 0) return 0;
    return double(frames()) / sampleRate;
}

namespace {
// Little-endian whatever the host's byte order. Each byte is widened before its shift, as a top
// byte of 128 or more shifted by 24 would not fit a signed int.
uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void wr32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
void wr16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
}  // namespace

// Walks the chunks in file order and returns at the first data chunk, so anything after it is
// ignored. `out` is untouched until the format has been accepted.
bool AudioClip::parseWav(const std::vector<uint8_t>& b, AudioClip& out, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    size_t pos = 12;
    bool haveFmt = false;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    while (pos + 8 <= b.size()) {
        const uint8_t* h = b.data() + pos;
        uint32_t size = rd32(h + 4);
        size_t body = pos + 8;
        // The loop condition keeps body within the buffer, so this subtraction cannot wrap,
        // whereas body + size could where size_t is 32 bits.
        if (size > b.size() - body) {
            error = "chunk runs past the end of the file at byte " + std::to_string(pos);
            return false;
        }
        if (std::memcmp(h, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "format chunk too short";
                return false;
            }
            format = rd16(b.data() + body);
            channels = rd16(b.data() + body + 2);
            rate = rd32(b.data() + body + 4);
            bits = rd16(b.data() + body + 14);
            haveFmt = true;
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (!haveFmt) {
                error = "data chunk before the format chunk";
                return false;
            }
            if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate == 0) {
                error = "unsupported format (PCM " + std::to_string(bits) + " bit, " + std::to_string(channels) +
                        " channels, " + std::to_string(rate) + " Hz)";
                return false;
            }
            out.sampleRate = int32_t(rate);
            out.channels = channels;
            out.samples.clear();
            const uint8_t* d = b.data() + body;
            if (bits == 16) {
                out.samples.resize(size / 2);
                for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = int16_t(rd16(d + 2 * i));
            } else {
                out.samples.resize(size);
                // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128
                // becomes 0 and 255 becomes 32512.
                for (size_t i = 0; i < size; ++i) out.samples[i] = int16_t((int(d[i]) - 128) << 8);
            }
            // Keep whole frames only.
            out.samples.resize(out.samples.size() - out.samples.size() % channels);
            return true;
        }
        // Chunks are padded to an even length and the size field leaves the pad byte out: a body
        // at 20 with size 5 puts the next header at 26.
        pos = body + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

bool AudioClip::loadWavFile(const std::string& path, AudioClip& out, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // One read of the whole file: a byte-at-a-time stream copy made loading
    // the sound catalogue a visible share of a headless chapter.
    const std::streamoff size = in.tellg();
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    // An empty file skips the read and gets parseWav's "not a RIFF/WAVE file" error instead.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read " + path;
        return false;
    }
    if (!parseWav(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<uint8_t> AudioClip::toWav() const {
    std::vector<uint8_t> o;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    o.reserve(44 + dataBytes);
    o.insert(o.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header, then the samples.
    wr32(o, 36 + dataBytes);
    o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    wr32(o, 16);
    wr16(o, 1);
    wr16(o, uint16_t(channels));
    wr32(o, uint32_t(sampleRate));
    wr32(o, uint32_t(sampleRate * channels * 2));
    wr16(o, uint16_t(channels * 2));
    wr16(o, 16);
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    wr32(o, dataBytes);
    for (int16_t s : samples) wr16(o, uint16_t(s));
    return o;
}

void registerAudioAssets(AssetStore& store) {
    store.registerKind("clip", [](AssetStore& s, const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
        auto clip = std::make_unique<AudioClip>();
        const std::string path = s.dataDir() + "/sounds/" + name + ".wav";
        if (!AudioClip::loadWavFile(path, *clip, error)) return nullptr;
        // Most clips are never played in a run (none headless): the file
        // gives the samples again when the device first wants them.
        clip->framesNotHeld = clip->frames();
        clip->sourcePath = path;
        // Swapping with an empty vector gives the memory back, which clear() need not do. It has
        // to come after frames() is stored, as that count is taken from the samples.
        std::vector<int16_t>().swap(clip->samples);
        return clip;
    });
}

}  // namespace eng
