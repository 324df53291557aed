// The frame-time histogram a window run reports at exit.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/render/FrameStats.h"

namespace {

using namespace eng;

// Checks the frame-time summary: quantiles read from a histogram, the count, mean and longest
// frame, and the process's peak memory. Each quantile case feeds its frames to a fresh FrameStats
// and asks for one fraction. The answer is the upper edge of the bin reached, but never more than
// the longest frame, so the expected values are rounded up to 0.1 ms unless that cap applies.
struct QuantileCase {
    const char* what;
    std::vector<double> frames;  // seconds
    double fraction;
    double expected;  // seconds, to the bin's upper edge
};

// GoogleTest finds this by argument-dependent lookup and prints the case's label instead of the
// struct's raw bytes.
void PrintTo(const QuantileCase& c, std::ostream* os) { *os << c.what; }

class FrameStatsQuantile : public ::testing::TestWithParam<QuantileCase> {};

TEST_P(FrameStatsQuantile, ReadsTheBinHoldingTheFraction) {
    const QuantileCase& c = GetParam();
    FrameStats s;
    for (double f : c.frames) s.add(f);
    // For example, 0.00205 s reads as its bin's edge, 0.0021, while a lone 0.01234 s would read
    // 0.0124 and is capped to 0.01234.
    EXPECT_NEAR(s.quantile(c.fraction), c.expected, 1e-9) << c.what;
}

std::vector<double> steadyWithStalls() {
    // 990 frames of 10.05 ms and 10 of 30.05 ms: the 99th percentile is still
    // a steady frame, the 99.1th a stall.
    std::vector<double> v(990, 0.01005);
    // The stalls are ranks 991 to 1000 by length: 0.99 of 1000 frames stops at rank 990, the last
    // steady one, and 0.991 reaches the first stall.
    v.insert(v.end(), 10, 0.03005);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStatsQuantile,
    ::testing::Values(QuantileCase{"no frames read as 0", {}, 0.5, 0.0},
                      QuantileCase{"one frame is every quantile (capped at the longest)", {0.01234}, 0.5, 0.01234},
                      QuantileCase{"median of an odd count", {0.00105, 0.00205, 0.00305}, 0.5, 0.0021},
                      QuantileCase{"the smallest fraction is the shortest frame's bin", {0.00155, 0.009}, 0.0, 0.0016},
                      QuantileCase{"p99 of mostly steady frames", steadyWithStalls(), 0.99, 0.0101},
                      QuantileCase{"just past p99 reaches the stalls (the longest)", steadyWithStalls(), 0.991, 0.03005},
                      QuantileCase{"frames past the last bin read as the longest", {0.5, 0.25}, 1.0, 0.5},
                      QuantileCase{"negative times count as zero", {-1.0}, 1.0, 0.0},
                      QuantileCase{"a fraction over 1 is the longest frame", {0.004, 0.0071}, 7.0, 0.0071}));

TEST(FrameStats, KeepsCountMeanAndLongest) {
    FrameStats s;
    for (double f : {0.010, 0.020, 0.030}) s.add(f);
    EXPECT_EQ(s.count(), 3u);
    // The mean comes from sums of rounded doubles, so it gets a tolerance; the longest is one of
    // the inputs unchanged and is compared as such.
    EXPECT_NEAR(s.mean(), 0.020, 1e-12);
    EXPECT_DOUBLE_EQ(s.longest(), 0.030);
}

TEST(FrameStats, PeakMemoryIsKnownAndPlausible) {
    const uint64_t peak = peakResidentBytes();
    EXPECT_GT(peak, 1u << 20);  // a test program holds more than a megabyte
    EXPECT_LT(peak, uint64_t{1} << 40);
}

}  // namespace
