#pragma once
#include <array>
#include <cstdint>

namespace eng {

// The distribution of frame times of a run, kept as a histogram of 0.1 ms
// bins (up to 100 ms, longer frames in the last bin) so that recording a
// frame costs no allocation however long the run.
class FrameStats {
public:
    static constexpr double kBinSeconds = 1e-4;
    static constexpr int kBins = 1000;

    void add(double seconds);
    uint64_t count() const { return count_; }
    // The time that `fraction` (0..1) of the frames took at most, to the
    // upper edge of its bin; 0 with no frames.
    double quantile(double fraction) const;
    double longest() const { return longest_; }
    double mean() const { return count_ ? total_ / static_cast<double>(count_) : 0; }

private:
    std::array<uint32_t, kBins> bins_{};
    uint64_t count_ = 0;
    double total_ = 0;
    double longest_ = 0;
};

// The process's peak resident memory so far, in bytes (0 when unknown).
uint64_t peakResidentBytes();

}  // namespace eng
