// Makes every sound the game plays, as 16-bit mono WAV files:
//   soundgen [--no-speech] [OUTDIR]      (OUTDIR defaults to assets/sounds)
// Effects and music are synthesised from fixed seeds, so a build makes the
// same files every time. Spoken lines use espeak-ng when it is installed and
// a babbling stand-in with the same rhythm otherwise. Each file is written
// beside its final name and renamed into place, so a game reading the folder
// while a build runs never sees half a file.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace {

// Every Wave here holds mono samples at this rate, so an index divided by kRate is a time in
// seconds. mixInto and concat depend on that and convert nothing; toMono brings recorded speech to
// the same rate first.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
using Wave = std::vector<float>;

// ---- building blocks --------------------------------------------------------

struct Rng {
    uint32_t s;
    // Hashes the text into a starting state (FNV-1a). Effects pass their clip name and babble
    // passes the spoken text, so a sound's random values don't depend on which sounds were made
    // before it.
    explicit Rng(const std::string& seed) : s(2166136261u) {
        for (unsigned char c : seed) s = (s ^ c) * 16777619u;
        // The xorshift steps in next() turn zero into zero, so a zero state would give the same
        // value for good.
        if (!s) s = 1;
    }
    // The 32-bit state divided by 2^31 spans 0 to 2, and taking 1 away centres it: a state of
    // 2147483648 gives 0. Rounding to float lets both ends, -1 and 1, be reached.
    float next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s) / 2147483648.0f - 1.0f;
    }
    float uniform(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }
};

// Negative times count as zero and a part frame is dropped: 0.01 s is 220.5 frames and gives 220.
size_t frames(double seconds) { return size_t(std::max(0.0, seconds) * kRate); }

Wave silence(double seconds) { return Wave(frames(seconds), 0.0f); }

enum class Shape { Sine, Square, Saw, Triangle };

// Phase is counted in cycles, not radians, and only its fraction matters, so callers may let it
// grow. The triangle runs from -1 at 0 to 1 at 0.5 and back. Square and saw stop at 0.6, where
// sine and triangle reach 1.
float osc(Shape s, double phase) {
    double p = phase - std::floor(phase);
    switch (s) {
        case Shape::Sine: return float(std::sin(2 * kPi * p));
        case Shape::Square: return p < 0.5 ? 0.6f : -0.6f;
        case Shape::Saw: return float(2 * p - 1) * 0.6f;
        case Shape::Triangle: return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    }
    return 0;
}

// A tone gliding from f0 to f1 (exponentially) with an attack/decay envelope.
Wave tone(double seconds, double f0, double f1, Shape shape = Shape::Sine, double attack = 0.005,
          double release = 0.05, float gain = 0.6f) {
    Wave w(frames(seconds));
    // Phase is summed sample by sample because the frequency changes along the way; multiplying
    // the current frequency by the time would bend the glide.
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate, u = seconds > 0 ? t / seconds : 0;
        // Equal times give equal pitch ratios: halfway from 880 to 660 Hz is about 762 Hz, not
        // 770. Both frequencies must be above zero, even for a steady tone, since f1 is divided by
        // f0.
        double f = f0 * std::pow(f1 / f0, u);
        phase += f / kRate;
        // The lowest of full level, the rise and the fall wins. When attack and release together
        // outlast the tone the two slopes cross below 1, so it never reaches full gain. The small
        // floors keep a zero attack or release from dividing by zero.
        double env = std::min({1.0, t / std::max(attack, 1e-4), (seconds - t) / std::max(release, 1e-4)});
        w[i] = osc(shape, phase) * float(std::max(0.0, env)) * gain;
    }
    return w;
}

// Noise through a one-pole low-pass; `cutoff` in Hz, decaying at `decay` per second.
Wave noise(double seconds, Rng& rng, double cutoff, double decay, float gain = 0.6f, double attack = 0.002) {
    Wave w(frames(seconds));
    // The share of the gap to the new random value that the filter closes at each sample: a 900 Hz
    // cutoff gives about 0.23, and a higher cutoff moves closer to 1, which lets more hiss
    // through.
    double a = 1 - std::exp(-2 * kPi * cutoff / kRate), y = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate;
        // Each sample draws one random number, so changing the length of one noise changes every
        // value drawn after it from the same Rng, and with it the rest of that sound.
        y += a * (rng.next() - y);
        // A decay of 0 holds the level after the attack, which the loops use. The attack must be
        // above zero, as it has no floor here like the one in tone.
        double env = std::min(1.0, t / attack) * std::exp(-decay * t);
        w[i] = float(y * env) * gain * 2;
    }
    return w;
}

// Adds src on top of dst from the given second, lengthening dst with silence where src runs past
// its end. dst is never shortened, so sounds that need an exact length resize afterwards. The sum
// may pass 1, since write scales the finished sound. The two waves must be different objects.
void mixInto(Wave& dst, const Wave& src, double at, float gain = 1) {
    size_t off = frames(at);
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] += src[i] * gain;
}

Wave concat(std::initializer_list<Wave> parts) {
    Wave out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Amplitude tremolo, for alarms and engines.
void tremolo(Wave& w, double rate, float depth) {
    // The factor swings between 1 - depth and 1, so a depth of 0.7 dips to 0.3 and nothing gets
    // louder. It starts in the middle of the swing, where the sine is 0.
    for (size_t i = 0; i < w.size(); ++i)
        w[i] *= 1 - depth * float(0.5 + 0.5 * std::sin(2 * kPi * rate * double(i) / kRate));
}

// Fades the ends of a loop over a few milliseconds so it joins without a click.
void loopSeam(Wave& w) {
    // At most half the wave, so the two fades can't overlap in a very short one; otherwise 220
    // samples at each end. An empty wave gives n = 0 and skips the loop, and with it the division
    // by n.
    size_t n = std::min(w.size() / 2, frames(0.01));
    for (size_t i = 0; i < n; ++i) {
        float g = float(i) / float(n);
        w[i] *= g;
        w[w.size() - 1 - i] *= g;
    }
}

// Scales the loudest sample to the peak, up as well as down: a wave peaking at 0.4 is doubled. The
// gains used in a recipe therefore set only the balance between its layers, not how loud the file
// is. Pure silence is left alone.
void normalise(Wave& w, float peak = 0.8f) {
    float m = 0;
    for (float s : w) m = std::max(m, std::fabs(s));
    if (m > 0)
        for (float& s : w) s *= peak / m;
}

// ---- effects ------------------------------------------------------------------

Wave click(Rng& r) { return concat({tone(0.03, 2200, 1400, Shape::Triangle, 0.001, 0.02), noise(0.02, r, 5000, 200, 0.2f)}); }

// Notes start `step` apart and each sounds for `ring`, so they overlap when ring is longer. The
// total is the last start plus one ring: two notes with step 0.07 and ring 0.25 make 0.32 s.
Wave chime(std::initializer_list<double> notes, double step, double ring, Shape s = Shape::Sine) {
    Wave w;
    double at = 0;
    for (double f : notes) {
        mixInto(w, tone(ring, f, f, s, 0.003, ring * 0.9, 0.4f), at);
        at += step;
    }
    return w;
}

// The pitch drops from 1.6 times f to f, 112 to 70 Hz for f = 70, which makes it a blow rather
// than a hum. The noise on top ends at 0.6 of the length.
Wave thud(Rng& r, double f, double len) {
    Wave w = tone(len, f * 1.6, f, Shape::Sine, 0.002, len * 0.8, 0.8f);
    mixInto(w, noise(len * 0.6, r, 900, 18, 0.4f), 0);
    return w;
}

Wave step(Rng& r) {
    // Two footfalls, a loop the footstep source can repeat while walking.
    Wave w = silence(0.6);
    // The feet land at 0.02 and 0.32 s in a 0.6 s loop, so the gap across the join is 0.3 s, the
    // same as the gap inside it. Moving one foot or the length alone makes the walk limp.
    mixInto(w, thud(r, 70, 0.12), 0.02);
    mixInto(w, noise(0.08, r, 2500, 50, 0.25f), 0.02);
    mixInto(w, thud(r, 65, 0.12), 0.32);
    mixInto(w, noise(0.08, r, 2300, 50, 0.22f), 0.32);
    w.resize(frames(0.6));
    return w;
}

// Many throats at once, low and wavering: the green figures' loop.
Wave moan(Rng& r, double len) {
    Wave w = silence(len);
    // Each voice gets its own wavering speed, between 0.6 and 1.1 Hz, so the three drift against
    // each other and don't pulse as one.
    for (double f : {82.0, 97.0, 123.0}) {
        Wave v = tone(len, f, f * 0.94, Shape::Saw, 0.3, 0.3, 0.2f);
        tremolo(v, 0.6 + r.uniform(0, 0.5), 0.7f);
        mixInto(w, v, 0);
    }
    mixInto(w, noise(len, r, 400, 0, 0.2f, 0.4), 0);
    w.resize(frames(len));
    loopSeam(w);
    return w;
}

// A heavy creature's foot: a deep blow that shakes loose grit.
Wave stomp(Rng& r, double f) {
    Wave w = thud(r, f, 0.4);
    mixInto(w, noise(0.35, r, 300, 9, 0.5f), 0);
    mixInto(w, noise(0.25, r, 2200, 14, 0.12f, 0.02), 0.05);
    return w;
}

// A clawed foot on a hard floor: the pad's thump, then the claws' tick.
Wave clawStep(Rng& r, double f) {
    Wave w = thud(r, f, 0.16);
    mixInto(w, noise(0.03, r, 5500, 90, 0.35f), 0.035);
    mixInto(w, noise(0.025, r, 6500, 110, 0.25f), 0.06);
    return w;
}

// Bird claws skittering over the floor, and a half-opened wing.
Wave scratch(Rng& r, int ticks) {
    Wave w;
    // Each tick is placed from the start of the sound, not from the tick before, with a fresh
    // spacing of 30 to 50 ms: the fourth falls anywhere from 90 to 150 ms.
    for (int i = 0; i < ticks; ++i) mixInto(w, noise(0.025, r, 6000, 120, 0.4f), i * r.uniform(0.03f, 0.05f));
    mixInto(w, noise(0.14, r, 1500, 22, 0.25f, 0.02), 0.02);
    return w;
}

// The wet drag of a snail's foot: slime pulled over concrete, with a squelch.
Wave slither(Rng& r, double len) {
    Wave w = noise(len, r, 650, 1.2, 0.5f, len * 0.3);
    tremolo(w, 7 + r.uniform(0, 3), 0.5f);
    mixInto(w, tone(0.18, 220, 90, Shape::Sine, 0.01, 0.12, 0.25f), len * 0.55);
    // The noise fades too slowly to end by itself, being still at about 0.43 of its level after
    // 0.7 s, so the last 0.1 s is drawn down to zero; a cut there would click.
    for (size_t i = 0, n = w.size(), tail = frames(0.1); i < tail && i < n; ++i) w[n - 1 - i] *= float(i) / float(tail);
    return w;
}

Wave creak(Rng& r, double len, double f0, double f1) {
    Wave w = tone(len, f0, f1, Shape::Saw, 0.05, 0.15, 0.35f);
    tremolo(w, 23, 0.6f);
    mixInto(w, noise(len, r, 600, 1.5, 0.25f, 0.05), 0);
    return w;
}

Wave slide(Rng& r, double len) {
    Wave w = noise(len, r, 400, 0.6, 0.5f, 0.08);
    mixInto(w, tone(len, 90, 80, Shape::Saw, 0.08, 0.2, 0.2f), 0);
    // The closing thud starts 0.2 s before the end and lasts 0.25 s, so the sound comes out 0.05 s
    // longer than len.
    mixInto(w, thud(r, 55, 0.25), len - 0.2);
    return w;
}

Wave glass(Rng& r, double len) {
    Wave w = noise(len, r, 9000, 6, 0.6f);
    // Fourteen ringing splinters, each starting within the first 0.6 of the length and lasting at
    // most 0.25 s. At len 1.2 the latest ends by 0.97 s, inside the noise that carries them.
    for (int i = 0; i < 14; ++i) {
        double f = r.uniform(2500, 7000);
        mixInto(w, tone(r.uniform(0.05, 0.25), f, f * 0.97, Shape::Sine, 0.001, 0.1, 0.25f), r.uniform(0, float(len * 0.6)));
    }
    mixInto(w, thud(r, 90, 0.2), 0);
    return w;
}

Wave buzzer(double len, double f) {
    Wave w = tone(len, f, f, Shape::Square, 0.005, 0.03, 0.5f);
    tremolo(w, 12, 0.3f);
    return w;
}

Wave alarm(double len) {
    Wave w;
    // Each pass adds a falling and a rising quarter second, so lengths in steps of 0.5 s give
    // whole wails: 2.0 makes four and ends exactly at 2.0, which lets AlarmLoop repeat in time.
    for (double at = 0; at + 0.25 <= len; at += 0.5) {
        mixInto(w, tone(0.25, 880, 660, Shape::Square, 0.005, 0.05, 0.35f), at);
        mixInto(w, tone(0.25, 660, 880, Shape::Square, 0.005, 0.05, 0.35f), at + 0.25);
    }
    return w;
}

Wave chirp(Rng& r, int n) {
    Wave w;
    double at = 0;
    for (int i = 0; i < n; ++i) {
        double f = r.uniform(2800, 4200);
        mixInto(w, tone(0.07, f, f * 1.4, Shape::Sine, 0.004, 0.03, 0.5f), at);
        // Starts are 90 to 160 ms apart and a note lasts 70 ms, so chirps don't overlap.
        at += r.uniform(0.09f, 0.16f);
    }
    return w;
}

Wave flutter(Rng& r, double len) {
    Wave w = noise(len, r, 1800, 0.3, 0.5f, 0.05);
    tremolo(w, 17, 0.9f);
    return w;
}

// `rough` is the tremolo depth: the 9 to 15 Hz beating cuts deeper as it nears 1. The pitch sinks
// to 0.8 of f over the length.
Wave growl(Rng& r, double len, double f, float rough) {
    Wave w = tone(len, f, f * 0.8, Shape::Saw, 0.08, 0.25, 0.4f);
    tremolo(w, 9 + r.uniform(0, 6), rough);
    mixInto(w, noise(len, r, 350, 0.5, 0.35f, 0.06), 0);
    return w;
}

Wave screech(Rng& r, double len) {
    Wave w = tone(len, 1400, 2600, Shape::Saw, 0.02, 0.15, 0.35f);
    tremolo(w, 31, 0.5f);
    mixInto(w, noise(len, r, 6000, 3, 0.3f), 0);
    return w;
}

Wave stinger(bool win) {
    if (win) {
        Wave w = chime({523.25, 659.25, 783.99, 1046.5}, 0.12, 0.7, Shape::Triangle);
        // The low note enters with the chime's fourth note, three steps of 0.12 s in. The losing
        // sound does the same at 0.75 s, so a changed step needs a changed start.
        mixInto(w, tone(1.0, 261.63, 261.63, Shape::Saw, 0.02, 0.8, 0.15f), 0.36);
        return w;
    }
    Wave w = chime({392, 369.99, 349.23, 311.13}, 0.25, 0.8, Shape::Saw);
    mixInto(w, tone(1.4, 98, 73.4, Shape::Saw, 0.05, 1.0, 0.3f), 0.75);
    return w;
}

// ---- music --------------------------------------------------------------------

// A seamless loop of `bars` bars of four beats: a bass line, a pad and a
// plucked arpeggio on a minor progression.
Wave music(Rng& r, double bpm, int bars, double root, bool dark) {
    // At 96 beats a minute a beat is 0.625 s, and four bars last 10 s.
    double beat = 60 / bpm, len = beat * 4 * bars;
    Wave w = silence(len);
    // Semitones above the root for each bar, repeating after four. A bar count that isn't a
    // multiple of four would loop back from the middle of the progression.
    const int prog[4] = {0, dark ? 1 : 8, dark ? 6 : 3, dark ? 5 : 10};
    const int minor[3] = {0, 3, 7};
    for (int bar = 0; bar < bars; ++bar) {
        // Twelve semitones double the frequency: with root 220, an offset of 3 gives about 261.6
        // Hz. The bass plays an octave below this and the arpeggio an octave above.
        double at = bar * 4 * beat, base = root * std::pow(2.0, prog[bar % 4] / 12.0);
        for (int b = 0; b < 4; ++b) mixInto(w, tone(beat * 0.9, base / 2, base / 2, Shape::Triangle, 0.01, 0.2, 0.45f), at + b * beat);
        for (int n : minor) mixInto(w, tone(beat * 4, base * std::pow(2.0, n / 12.0), base * std::pow(2.0, n / 12.0), Shape::Saw, 0.4, 0.6, 0.05f), at);
        for (int k = 0; k < 8; ++k) {
            // Walks the chord in half beats, in order when light and with the upper two notes
            // swapped when dark; the second half of the bar is an octave up. For k = 5 the light
            // tune takes 7 + 12 = 19 semitones, the dark one 3 + 12 = 15.
            int n = minor[(k * (dark ? 2 : 1)) % 3] + (k >= 4 ? 12 : 0);
            double f = base * 2 * std::pow(2.0, n / 12.0);
            mixInto(w, tone(beat * 0.45, f, f, Shape::Sine, 0.002, beat * 0.4, dark ? 0.12f : 0.2f), at + k * beat / 2);
        }
        if (dark) mixInto(w, noise(beat * 4, r, 200, 0.1, 0.08f, 1.0), at);
    }
    w.resize(frames(len));
    loopSeam(w);
    return w;
}

// ---- speech -------------------------------------------------------------------

// Babble with one voiced syllable per syllable-ish group of letters, for
// machines without a speech synthesiser.
Wave babble(const std::string& text, double pitch) {
    // Seeded by the text itself, so a line babbles the same way in each run.
    Rng r(text);
    Wave w;
    double at = 0;
    int letters = 0;
    // Adds one syllable at `at` and moves `at` past it with a 0.03 s gap. The last syllable starts
    // lower and falls further, as a voice does at the end of a sentence.
    auto syllable = [&](bool last) {
        double len = 0.12 + r.uniform(0, 0.06);
        double f = pitch * (last ? 0.85 : r.uniform(0.95f, 1.15f));
        Wave v = tone(len, f, f * (last ? 0.8 : 0.97), Shape::Saw, 0.015, 0.04, 0.3f);
        // Two fixed formant-like partials give it a vowel colour.
        double f1 = r.uniform(400, 800), f2 = r.uniform(1000, 2200);
        mixInto(v, tone(len, f1, f1, Shape::Sine, 0.015, 0.04, 0.15f), 0);
        mixInto(v, tone(len, f2, f2, Shape::Sine, 0.015, 0.04, 0.08f), 0);
        mixInto(w, v, at);
        at += len + 0.03;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool vowel = std::string("aeiouyAEIOUY").find(c) != std::string::npos;
        if (vowel) ++letters;
        // A run of vowels sounds once, at its final letter; y counts, so "key" is one syllable and
        // "Locked" is two. The falling ending is used when at most one character follows the
        // vowel, as in "key.".
        if (vowel && (i + 1 == text.size() || std::string("aeiouyAEIOUY").find(text[i + 1]) == std::string::npos))
            syllable(i + 2 >= text.size());
        // Pauses add up: the full stop and space between two sentences give 0.3 s on top of the
        // syllable's own gap. A pause at the very end adds no length, as nothing is mixed in after
        // it.
        if (c == ' ') at += 0.05;
        if (c == ',' ) at += 0.15;
        if (c == '.' || c == '!' || c == '?') at += 0.25;
    }
    // Text without a vowel still makes a sound, so the wave isn't empty.
    if (!letters) syllable(true);
    return w;
}

bool haveEspeak() { return std::system("command -v espeak-ng > /dev/null 2>&1") == 0; }

// Inside single quotes the shell leaves every character alone except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: can't becomes 'can'\''t'. The
// spoken lines contain such apostrophes.
std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Resamples linearly to kRate and mixes down to mono.
Wave toMono(const eng::AudioClip& c) {
    Wave mono;
    // Samples of the channels are interleaved, so this is the number of moments in time, each
    // averaged into one value below.
    size_t n = c.samples.size() / size_t(std::max(1, int(c.channels)));
    mono.resize(n);
    for (size_t i = 0; i < n; ++i) {
        float s = 0;
        for (int k = 0; k < c.channels; ++k) s += c.samples[i * size_t(c.channels) + size_t(k)] / 32768.0f;
        mono[i] = s / float(c.channels);
    }
    if (c.sampleRate == kRate) return mono;
    Wave out(size_t(double(n) * kRate / c.sampleRate));
    for (size_t i = 0; i < out.size(); ++i) {
        double src = double(i) * c.sampleRate / kRate;
        size_t a = size_t(src);
        double f = src - double(a);
        // The neighbour after the last sample doesn't exist, so both indices stop at n - 1. From
        // 16000 Hz, output sample 1 falls at 0.726 and takes about 27% of sample 0 and 73% of
        // sample 1.
        float x = mono[std::min(a, n - 1)], y = mono[std::min(a + 1, n - 1)];
        out[i] = float(x + (y - x) * f);
    }
    return out;
}

bool speak(const std::string& text, const std::string& voice, int speed, int pitch, const std::string& tmp, Wave& out) {
    std::string cmd = "espeak-ng -v " + voice + " -s " + std::to_string(speed) + " -p " + std::to_string(pitch) +
                      " -w " + shellQuote(tmp) + " " + shellQuote(text) + " > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    eng::AudioClip c;
    std::string error;
    bool ok = eng::AudioClip::loadWavFile(tmp, c, error);
    std::remove(tmp.c_str());
    if (!ok || c.samples.empty()) return false;
    out = toMono(c);
    return true;
}

// ---- output ---------------------------------------------------------------------

bool write(const std::string& dir, const std::string& name, Wave w) {
    // w is a copy, so the scaling doesn't touch the caller's wave. Effects and speech all reach
    // their files through here and so share one peak.
    normalise(w);
    eng::AudioClip c;
    c.sampleRate = kRate;
    c.channels = 1;
    c.samples.resize(w.size());
    // The clamp keeps the product within 16 bits, where a larger value would wrap round to the
    // opposite sign. The usual peak of 0.8 becomes 26214.
    for (size_t i = 0; i < w.size(); ++i) c.samples[i] = int16_t(std::lround(std::clamp(w[i], -1.0f, 1.0f) * 32767));
    std::vector<uint8_t> bytes = c.toWav();
    std::string final = dir + "/" + name + ".wav";
    // The process number keeps two runs into the same folder from writing to one temporary file.
    std::string tmp = final + ".tmp" + std::to_string(getpid());
    {
        // The block ends the stream before the rename below, so its buffer is flushed and the file
        // closed by then.
        std::ofstream f(tmp, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), final.c_str()) != 0) {
        std::fprintf(stderr, "soundgen: cannot move %s into place\n", final.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

struct Line {
    const char* name;
    const char* text;
    int pitch;  // espeak pitch 0..99
};

}  // namespace

int main(int argc, char** argv) {
    std::string dir = "assets/sounds";
    bool speech = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--no-speech") speech = false;
        else if (a == "--help" || a == "-h") {
            std::printf("usage: soundgen [--no-speech] [OUTDIR]\n");
            return 0;
        } else dir = a;
    }
    // With -p, missing parents are made and a folder that already exists is no error.
    if (std::system(("mkdir -p " + shellQuote(dir)).c_str()) != 0) {
        std::fprintf(stderr, "soundgen: cannot make %s\n", dir.c_str());
        return 1;
    }

    using Make = std::function<Wave(Rng&)>;
    // The names are both file names and random seeds: renaming an entry changes its noise, while
    // reordering the table changes nothing. Entries that leave the Rng unnamed use no randomness.
    const std::vector<std::pair<const char*, Make>> effects = {
        {"ButtonClick", [](Rng& r) { return click(r); }},
        {"ChooseColor", [](Rng&) { return chime({880, 1318.5}, 0.07, 0.25); }},
        {"CompletedColor", [](Rng&) { return chime({523.25, 659.25, 783.99, 1046.5, 1318.5}, 0.09, 0.6); }},
        {"LoseColor", [](Rng&) { return buzzer(0.5, 110); }},
        {"Cheep", [](Rng& r) { return chirp(r, 4); }},
        {"BirdsEat", [](Rng& r) { Wave w = chirp(r, 6); mixInto(w, noise(0.8, r, 3000, 4, 0.3f), 0.1); return w; }},
        {"CollectItem", [](Rng&) { return chime({987.77, 1318.5, 1975.5}, 0.06, 0.35, Shape::Triangle); }},
        {"OpenRoad", [](Rng& r) { return slide(r, 2.5); }},
        {"LoseScreen", [](Rng&) { return stinger(false); }},
        {"WinScreen", [](Rng&) { return stinger(true); }},
        {"KeyDrop", [](Rng& r) { Wave w = chime({2637, 3136}, 0.05, 0.2); mixInto(w, noise(0.1, r, 4000, 30, 0.3f), 0); return w; }},
        {"CollectKey", [](Rng&) { return chime({1318.5, 1760, 2637}, 0.05, 0.3); }},
        {"MoveEvelator", [](Rng& r) { Wave w = growl(r, 3.0, 60, 0.2f); mixInto(w, chime({1046.5}, 0, 0.6), 2.5); return w; }},
        {"Step", [](Rng& r) { return step(r); }},
        {"Jump", [](Rng& r) { Wave w = noise(0.15, r, 1200, 20, 0.4f); mixInto(w, tone(0.12, 200, 380, Shape::Sine, 0.005, 0.05, 0.3f), 0); return w; }},
        {"DoorOpen", [](Rng& r) { return creak(r, 1.2, 180, 120); }},
        {"BrokenGlass", [](Rng& r) { return glass(r, 1.2); }},
        {"TutorialsNextScene", [](Rng&) { return tone(0.3, 600, 1200, Shape::Sine, 0.01, 0.2, 0.4f); }},
        {"OpenPaper", [](Rng& r) { Wave w = noise(0.35, r, 3500, 8, 0.5f, 0.02); tremolo(w, 30, 0.6f); return w; }},
        {"PickKey", [](Rng& r) { Wave w = chime({2093, 2637}, 0.04, 0.25); mixInto(w, noise(0.05, r, 6000, 60, 0.2f), 0); return w; }},
        {"OpenDoorKey", [](Rng& r) { Wave w = concat({noise(0.06, r, 3000, 40, 0.5f), silence(0.05), thud(r, 140, 0.15)}); mixInto(w, creak(r, 0.9, 200, 140), 0.25); return w; }},
        {"OpenDoorNotKey", [](Rng& r) { Wave w = concat({thud(r, 120, 0.12), silence(0.06), thud(r, 120, 0.12)}); mixInto(w, buzzer(0.25, 150), 0.35, 0.5f); return w; }},
        {"NotOpenDoorKey", [](Rng&) { return concat({buzzer(0.15, 196), silence(0.05), buzzer(0.25, 147)}); }},
        {"OpenDoor", [](Rng& r) { Wave w = slide(r, 1.4); mixInto(w, tone(0.3, 300, 200, Shape::Saw, 0.01, 0.2, 0.15f), 0); return w; }},
        {"PickEgg", [](Rng&) { return chime({783.99, 1174.7}, 0.08, 0.3, Shape::Triangle); }},
        {"SendEgg", [](Rng&) { return chime({1174.7, 987.77, 1567.98}, 0.08, 0.4, Shape::Triangle); }},
        {"PickSword", [](Rng& r) { Wave w = noise(0.4, r, 8000, 6, 0.4f); mixInto(w, tone(0.6, 3000, 2600, Shape::Sine, 0.002, 0.5, 0.35f), 0); return w; }},
        {"ClickPhone", [](Rng&) { return concat({tone(0.08, 1400, 1400, Shape::Square, 0.002, 0.02, 0.3f), silence(0.05), tone(0.08, 1800, 1800, Shape::Square, 0.002, 0.02, 0.3f)}); }},
        {"BreakGlass", [](Rng& r) { return glass(r, 1.6); }},
        {"CutWood", [](Rng& r) { Wave w; for (int i = 0; i < 4; ++i) mixInto(w, concat({noise(0.12, r, 2500, 10, 0.5f)}), i * 0.18); mixInto(w, thud(r, 80, 0.3), 0.75); return w; }},
        {"BirdAppear", [](Rng& r) { Wave w = flutter(r, 1.0); mixInto(w, chirp(r, 3), 0.2); return w; }},
        {"DieBird", [](Rng& r) { Wave w = screech(r, 0.6); mixInto(w, thud(r, 60, 0.3), 0.55); return w; }},
        {"PropImpact", [](Rng& r) { return thud(r, 75, 0.4); }},
        {"BirdAttack", [](Rng& r) { Wave w = screech(r, 1.0); mixInto(w, flutter(r, 1.2), 0); return w; }},
        {"MovingChair", [](Rng& r) { Wave w = noise(1.2, r, 700, 0.8, 0.5f, 0.05); tremolo(w, 14, 0.7f); return w; }},
        {"StartLevel", [](Rng&) { return chime({392, 523.25, 659.25, 783.99}, 0.1, 0.5, Shape::Triangle); }},
        {"IntroGame", [](Rng& r) { Wave w = alarm(3.0); mixInto(w, growl(r, 3.0, 55, 0.3f), 0, 0.6f); return w; }},
        // Music loops.
        {"MusicMenu", [](Rng& r) { return music(r, 96, 4, 220, false); }},
        {"MusicIngame", [](Rng& r) { return music(r, 72, 4, 110, true); }},
        // Random voices of the snail and noises of the monster Trask.
        {"SnailVoice1", [](Rng& r) { return growl(r, 1.2, 90, 0.7f); }},
        {"SnailVoice2", [](Rng& r) { return growl(r, 1.5, 70, 0.8f); }},
        {"SnailVoice3", [](Rng& r) { Wave w = growl(r, 1.0, 110, 0.6f); mixInto(w, noise(0.6, r, 500, 2, 0.3f), 0.3); return w; }},
        {"TraskNoise1", [](Rng& r) { return growl(r, 2.0, 50, 0.5f); }},
        {"TraskNoise2", [](Rng& r) { Wave w = growl(r, 1.6, 65, 0.4f); mixInto(w, thud(r, 45, 0.5), 1.0); return w; }},
        {"TraskNoise3", [](Rng& r) { return screech(r, 0.9); }},
        // Looping voices carried by the monsters themselves.
        {"MonsterGrowlLoop", [](Rng& r) { Wave w = growl(r, 3.0, 60, 0.5f); loopSeam(w); return w; }},
        {"BirdsFlutterLoop", [](Rng& r) { Wave w = flutter(r, 2.0); loopSeam(w); return w; }},
        {"QuillBreathLoop", [](Rng& r) { Wave w = noise(2.4, r, 500, 0, 0.4f, 0.6); tremolo(w, 0.42, 0.9f); loopSeam(w); return w; }},
        {"AlarmLoop", [](Rng&) { Wave w = alarm(2.0); loopSeam(w); return w; }},
        {"GreenFigureMoan", [](Rng& r) { return moan(r, 3.2); }},
        // The creatures' footfalls, one a clip, two of each so a walk is not
        // the same sound over and over.
        {"TraskStep1", [](Rng& r) { return stomp(r, 42); }},
        {"TraskStep2", [](Rng& r) { return stomp(r, 38); }},
        {"MonsterStep1", [](Rng& r) { return clawStep(r, 80); }},
        {"MonsterStep2", [](Rng& r) { return clawStep(r, 72); }},
        {"BirdsScratch1", [](Rng& r) { return scratch(r, 3); }},
        {"BirdsScratch2", [](Rng& r) { return scratch(r, 4); }},
        {"SnailSlither1", [](Rng& r) { return slither(r, 0.7); }},
        {"SnailSlither2", [](Rng& r) { return slither(r, 0.85); }},
    };

    const Line lines[] = {
        {"VoiceWow", "Wow!", 60},
        {"PinkKeyCard", "The pink key card.", 50},
        {"OrangeKeyCard", "The orange key card.", 50},
        {"PurpleKeyCard", "The purple key card.", 50},
        {"FirstKeyCard", "A key card. It must open something.", 50},
        {"FirstBattery", "A battery. The drone needs power.", 50},
        {"SecondBattery", "Another battery. Now the drone can fly.", 50},
        {"FirstDoor", "Locked. I need a key.", 50},
        {"RoomDrone", "I can't get in there. Maybe the drone can.", 50},
        {"SellingMachine", "A vending machine. Something is stuck inside.", 50},
        {"Puzzle", "These colours must mean something.", 50},
        {"LastRoom", "This is the last room. I have to get out.", 50},
        {"FindedPellam", "I found it!", 55},
        {"LargeLimeMan", "What is that? Run!", 65},
    };

    int failures = 0;
    for (auto& [name, make] : effects) {
        Rng rng(name);
        // A failed file is counted and the rest are still made; one failure is enough for exit
        // status 1.
        failures += !write(dir, name, make(rng));
    }
    bool espeak = speech && haveEspeak();
    if (!espeak) std::printf("soundgen: no espeak-ng on the PATH; spoken lines are stand-ins\n");
    // One scratch file serves the spoken lines in turn, as speak reads and removes it before the
    // next is made.
    std::string tmp = dir + "/.speech" + std::to_string(getpid()) + ".wav";
    for (const Line& l : lines) {
        Wave w;
        if (!espeak || !speak(l.text, "en", 150, l.pitch, tmp, w)) w = babble(l.text, 140 + l.pitch);
        failures += !write(dir, l.name, std::move(w));
    }
    std::printf("soundgen: %zu sounds in %s\n", effects.size() + std::size(lines), dir.c_str());
    return failures ? 1 : 0;
}
