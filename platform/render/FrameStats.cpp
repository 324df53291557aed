/*
 * Counts frame times into fixed bins as they arrive and answers quantiles by walking the counts;
 * also reports the process's peak memory.
 */
#include "platform/render/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

namespace eng {

void FrameStats::add(double seconds) {
    seconds = std::max(seconds, 0.0);
    const double bin = std::floor(seconds / kBinSeconds);
    // Compared as a double before the cast, so a huge time cannot overflow the int: 0.25 s is bin
    // 2500 and goes into 999.
    const int i = bin >= kBins - 1 ? kBins - 1 : static_cast<int>(bin);
    ++bins_[static_cast<size_t>(i)];
    ++count_;
    total_ += seconds;
    longest_ = std::max(longest_, seconds);
}

double FrameStats::quantile(double fraction) const {
    if (count_ == 0) return 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The smallest bin at which at least `fraction` of the frames are counted.
    const auto want = std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(count_))));
    uint64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[static_cast<size_t>(i)];
        // The last bin has no upper edge, so the longest frame stands for it. Elsewhere the edge
        // is capped: a lone 0.25 ms frame gives 0.25, not 0.3.
        if (seen >= want) return i == kBins - 1 ? longest_ : std::min(longest_, (i + 1) * kBinSeconds);
    }
    return longest_;
}

uint64_t peakResidentBytes() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return static_cast<uint64_t>(u.ru_maxrss) * 1024;  // kilobytes on Linux
}

}  // namespace eng
