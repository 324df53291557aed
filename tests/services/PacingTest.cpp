// The interstitial pacing as the play flow drives it: a map start and a
// revive each restart the countdown from the interval, only one countdown
// runs at a time, and the paced interstitial is asked for when it ends.
#include <gtest/gtest.h>

#include <string>

#include "core/CoreWorld.h"
#include "platform/Log.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "platform/scene/Settings.h"
#include "platform/services/SimulatedServices.h"
#include "services/ManagerAds.h"

namespace {

struct PacingWorld : CoreWorld {
    ManagerAds* ads = nullptr;
    PacingWorld() {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        auto* settings = world.addSystem<eng::Settings>();
        std::string error;
        EXPECT_TRUE(settings->load(std::string(KEYCARD_SOURCE_DIR) + "/assets/settings.json", error)) << error;
        EXPECT_TRUE(eng::SimulatedServices::install(world, *settings, error)) << error;
        ads = world.createObject("Services")->addComponent<ManagerAds>();
    }
    int shown() {
        int n = 0;
        for (auto& h : static_cast<eng::SimulatedAdMediation&>(eng::AdMediation::of(world)).history())
            n += h == "show interstitial";
        return n;
    }
};

TEST(Pacing, StartAndReviveRestartOneCountdown) {
    PacingWorld w;
    w.ads->timeShowAds = 10;
    w.frames(1);
    w.gc->PlayGame();
    w.seconds(4.05);
    EXPECT_FLOAT_EQ(w.ads->timeShowAdsInGame, 6);
    // Caught, and revived half a second later: the old countdown has not yet
    // reached its next step, and must not count on beside the new one.
    w.gc->inGame = false;
    w.seconds(0.5);
    w.gc->PlayAgain();
    EXPECT_FLOAT_EQ(w.ads->timeShowAdsInGame, 10);
    w.seconds(3.05);
    EXPECT_FLOAT_EQ(w.ads->timeShowAdsInGame, 7);
    EXPECT_EQ(w.shown(), 0);
    w.seconds(7);
    EXPECT_EQ(w.shown(), 1) << "the paced interstitial, 10 s after the revive";
    // Leaving play ends the countdown at its next step.
    w.gc->inGame = false;
    const int before = w.shown();
    w.seconds(30);
    EXPECT_EQ(w.shown(), before);
}

}  // namespace
