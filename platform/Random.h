#pragma once
#include <cstdint>
#include <random>

namespace eng {

// Uniform random numbers; seedable so scripted runs repeat exactly.
class Random {
public:
    void seed(uint64_t s) { engine_.seed(s); }
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t range(int32_t minInclusive, int32_t maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int32_t>(minInclusive, maxExclusive - 1)(engine_);
    }
    // Float in [min, max], both inclusive.
    float range(float min, float max) {
        if (max <= min) return min;
        return min + (max - min) * value();
    }
    // Float in [0, 1].
    float value() {
        return static_cast<float>(engine_() >> 40) / static_cast<float>((1ull << 24) - 1);
    }

private:
    std::mt19937_64 engine_{20261222};
};

}  // namespace eng
