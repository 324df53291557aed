/*
 * Checks that the simulated ad service holds its events back to later frames, reports a showing in
 * a fixed order, and keeps early load requests until start-up. Each test builds its own world with
 * the service added as a system, and listeners on the event kinds record the name and frame of
 * what they hear. Events come out while the world steps, so a test acts, steps some frames, then
 * compares the record. Clearing the record between phases limits each comparison to one batch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/ads/SimulatedAdMediation.h"

namespace {

struct Heard {
    uint64_t frame;
    std::string name;
};

// The subscriptions capture `this`, so an instance must stay where it was built: a copy would
// leave them writing to the old object. `world` is declared ahead of `ads` because `ads` is made
// from it.
struct SimWorld {
    eng::World world;
    eng::SimulatedAdMediation* ads = world.addSystemAs<eng::AdMediation, eng::SimulatedAdMediation>(world);
    std::vector<Heard> heard;
    SimWorld() {
        for (int k = 0; k < static_cast<int>(eng::AdEventKind::Count); ++k)
            ads->subscribe(static_cast<eng::AdEventKind>(k), [this](const eng::AdEvent& e) {
                heard.push_back({world.frameCount(), std::string(eng::adEventName(e.kind))});
            });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (auto& h : heard) v.push_back(h.name);
        return v;
    }
};

// Events are handed out at the start of a later frame, never from inside
// the call that caused them, and `late` holds them that many frames more.
TEST(SimulatedAdMediation, EventsArriveOnALaterFrame) {
    for (int late : {0, 1, 12}) {
        SCOPED_TRACE(late);
        SimWorld s;
        s.ads->behaviour.lateFrames = late;
        s.frames(1);
        const uint64_t asked = s.world.frameCount();
        s.ads->init("sim-test-key");
        EXPECT_TRUE(s.heard.empty()) << "not from inside the call";
        s.frames(late + 1);
        ASSERT_EQ(s.heard.size(), 1u);
        EXPECT_EQ(s.heard[0].name, "SdkInitializationCompleted");
        // With `late` at 12 the event belongs to frame asked + 13, the last of the 13 frames
        // stepped above.
        EXPECT_EQ(s.heard[0].frame, asked + 1 + static_cast<uint64_t>(late));
    }
}

// One showing from load to close, in the order the service sends its events;
// reversed within each batch when asked.
TEST(SimulatedAdMediation, AnInterstitialFromLoadToClose) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        SimWorld s;
        s.ads->behaviour.outOfOrder = reversed;
        s.ads->init("sim-test-key");
        s.ads->loadInterstitial();
        // 61 steps of 1/60 s come to just over one second, enough for start-up and the load
        // together.
        s.frames(61);
        ASSERT_TRUE(s.ads->isInterstitialReady());
        s.heard.clear();
        s.ads->showInterstitial();
        // Readiness ends inside the call itself, while the events about the showing wait for the
        // next frame.
        EXPECT_FALSE(s.ads->isInterstitialReady());
        ASSERT_NE(s.ads->showing(), nullptr);
        s.frames(1);
        std::vector<std::string> opened = {"InterstitialAdOpened",        "InterstitialOnAdOpened",
                                           "InterstitialAdShowSucceeded", "InterstitialOnAdShowSucceeded",
                                           "ImpressionSuccess",           "ImpressionDataReady"};
        if (reversed) std::reverse(opened.begin(), opened.end());
        EXPECT_EQ(s.names(), opened);
        s.heard.clear();
        s.ads->userClose();
        EXPECT_EQ(s.ads->showing(), nullptr);
        s.frames(1);
        std::vector<std::string> closed = {"InterstitialAdClosed", "InterstitialOnAdClosed"};
        if (reversed) std::reverse(closed.begin(), closed.end());
        EXPECT_EQ(s.names(), closed);
    }
}

// Loads asked for before start-up wait for it, with no event until then.
TEST(SimulatedAdMediation, RequestsBeforeStartUp) {
    SimWorld s;
    s.ads->loadBanner(eng::BannerPosition::TOP);
    s.ads->loadInterstitial();
    s.ads->loadRewardedVideo();
    // Two seconds is about twice what the loads get after init below, so silence here means they
    // wait and are not merely slow.
    s.frames(120);
    EXPECT_TRUE(s.heard.empty());
    s.ads->init("sim-test-key");
    s.frames(61);
    EXPECT_TRUE(s.ads->isInterstitialReady());
    EXPECT_TRUE(s.ads->isRewardedVideoAvailable());
    EXPECT_TRUE(s.ads->bannerShown());
    EXPECT_EQ(s.ads->bannerPosition(), eng::BannerPosition::TOP);
    s.ads->destroyBanner();
    EXPECT_FALSE(s.ads->bannerShown());
}

}  // namespace
