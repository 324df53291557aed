// When the shader compiler's code is given back: after its pages have grown
// and held still, once, and never while they are still growing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/CompilerPages.h"

namespace {

using eng::CompilerPages;

constexpr size_t kMiB = size_t{1} << 20;

TEST(CompilerPages, GivesThePagesBackOnceAfterABurstHasSettled) {
    // Each release leaves the level at 40 MiB.
    struct Case {
        const char* what;
        std::vector<size_t> checks;  // resident file bytes at each check, MiB
        std::vector<bool> release;   // the decision at each
    };
    const Case cases[] = {
        {"steady: never", {40, 40, 40}, {false, false, false}},
        {"grown and still: once", {40, 70, 70, 40, 40}, {false, false, true, false, false}},
        {"still growing: waits for the end of the burst", {40, 50, 60, 70, 70}, {false, false, false, false, true}},
        {"a little growth is not a compile", {40, 41, 42, 42}, {false, false, false, false}},
        {"a second burst after a release", {40, 70, 70, 40, 65, 65}, {false, false, true, false, false, true}},
        {"nothing known: never", {0, 0, 0}, {false, false, false}},
    };
    for (const Case& c : cases) {
        CompilerPages pages;
        for (size_t i = 0; i < c.checks.size(); ++i) {
            const bool release = pages.shouldRelease(c.checks[i] * kMiB);
            EXPECT_EQ(release, c.release[i]) << c.what << ", check " << i;
            if (release) pages.releasedTo(40 * kMiB);
        }
    }
}

TEST(CompilerPages, GrowthCountsFromTheLowestLevelSeen) {
    CompilerPages pages;
    EXPECT_FALSE(pages.shouldRelease(60 * kMiB));
    EXPECT_FALSE(pages.shouldRelease(40 * kMiB));  // something else left
    EXPECT_FALSE(pages.shouldRelease(44 * kMiB));
    EXPECT_TRUE(pages.shouldRelease(44 * kMiB));
}

TEST(CompilerPages, ResidentFilePagesAreKnownOnLinux) {
#if defined(__linux__)
    // This test's own code and its libraries are mapped files.
    EXPECT_GT(CompilerPages::residentFileBytes(), size_t{0});
#else
    GTEST_SKIP() << "known only on Linux";
#endif
}

}  // namespace
