#include <string>

#include "ServicesWorld.h"
#include "platform/ads/SimulatedAppOpenAds.h"
#include "platform/social/SimulatedSocialNetwork.h"
#include "services/AppOpenAdManager.h"
#include "services/AttributionManager.h"
#include "services/InitTallybox.h"
#include "services/ManagerAds.h"

namespace {

bool logged(const std::string& text) {
    for (auto& l : eng::Log::lines())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

// Analytics collection comes on once the dependency check answers, whatever
// it says; the social network is initialised and told of the activation, or
// its failure is logged and the game plays on; its screen stops game time.
TEST(ServiceStartup, AnalyticsAndSocialNetwork) {
    struct Case {
        const char* name;
        eng::Analytics::DependencyStatus status;
        bool socialFails;
        const char* line;  // a line that must be logged, or nullptr
        int activations;
    };
    const Case cases[] = {
        {"all well", eng::Analytics::DependencyStatus::Available, false, nullptr, 1},
        {"dependencies missing", eng::Analytics::DependencyStatus::UnavailableMissing, false,
         "Could not resolve all analytics dependencies: UnavailableMissing", 1},
        {"social network fails", eng::Analytics::DependencyStatus::Available, true,
         "Failed to Initialize the social network SDK", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::clear();
        ServicesWorld sw;
        auto& analytics = eng::Analytics::of(sw.world);
        analytics.reportedDependencies = c.status;
        analytics.setCollectionEnabled(false);
        auto& social = static_cast<eng::SimulatedSocialNetwork&>(eng::SocialNetwork::of(sw.world));
        social.initFails = c.socialFails;
        sw.add<InitTallybox>();
        sw.frames(2);
        EXPECT_TRUE(analytics.collectionEnabled());
        if (c.line) {
            EXPECT_TRUE(logged(c.line));
        }
        EXPECT_EQ(social.activations(), c.activations);
        social.coverGame(false);
        sw.frames(1);
        EXPECT_EQ(sw.world.time().timeScale, 0);
        social.coverGame(true);
        sw.frames(1);
        EXPECT_EQ(sw.world.time().timeScale, 1);
    }
}

TEST(ServiceStartup, AttributionStartsWithTheBuildsToken) {
    eng::Log::clear();
    ServicesWorld sw;
    sw.add<AttributionManager>();
    sw.frames(3);
    const auto& cfg = sw.attribution().config();
    EXPECT_EQ(cfg.appToken, sw.settings->getString("attribution.appToken"));
    EXPECT_EQ(cfg.environment, eng::AttributionConfig::Environment::Production);
    EXPECT_EQ(cfg.logLevel, eng::AttributionConfig::LogLevel::Verbose);
    EXPECT_TRUE(sw.attribution().started());
    EXPECT_TRUE(logged("Session tracked successfully!"));
    EXPECT_TRUE(logged("Deeplink URL is null!"));
}

// The app-open advertisement: loaded from the build's ad unit, shown once
// however often it is asked for while up, replaced after it closes or fails
// to show; a failed load leaves nothing to show and is not retried.
TEST(ServiceStartup, AppOpenAdvertisement) {
    struct Case {
        const char* name;
        eng::AppOpenSimBehaviour::Fill fill;
        bool presentFails;
        int shows;  // showings that reached the screen
        int loads;  // load requests in all
        const char* line;
    };
    using Fill = eng::AppOpenSimBehaviour::Fill;
    const Case cases[] = {
        {"shown and closed", Fill::After, false, 1, 2, "Closed app open ad"},
        {"fails to present", Fill::After, true, 0, 2, "Failed to present the ad (reason: "},
        {"fails to load", Fill::Fails, false, 0, 1, "Failed to load the ad. (reason: no fill)"},
        {"never loads", Fill::Never, false, 0, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::clear();
        ServicesWorld sw;
        auto& sim = static_cast<eng::SimulatedAppOpenAds&>(eng::AppOpenAds::of(sw.world));
        sim.behaviour.fill = c.fill;
        sim.behaviour.presentFails = c.presentFails;
        AppOpenAdManager* m = sw.add<AppOpenAdManager>();
        sw.seconds(2);
        m->ShowAppOpenAds();
        m->ShowAppOpenAds();  // while it is up: nothing more
        sw.frames(2);
        m->ShowAppOpenAds();
        EXPECT_EQ(sim.showing() != nullptr, c.shows == 1);
        sw.seconds(6);
        EXPECT_EQ(sim.showing(), nullptr);
        int shows = 0, loads = 0;
        for (auto& h : sim.history()) {
            shows += h == "show app-open" && !c.presentFails;
            loads += h == "request app-open";
        }
        EXPECT_EQ(shows, c.shows);
        EXPECT_EQ(loads, c.loads);
        EXPECT_FALSE(m->isShowingAd);
        EXPECT_EQ(sim.lastAdUnit(), sw.settings->getString("appOpen.adUnitId"));
        if (c.line) {
            EXPECT_TRUE(logged(c.line));
        }
    }
}

// The service hears the app's pause and resume through the manager.
TEST(ServiceStartup, PauseReachesTheMediationService) {
    ServicesWorld sw;
    sw.add<ManagerAds>();
    sw.frames(1);
    sw.world.setAppPaused(true);
    EXPECT_TRUE(sw.mediation().paused());
    sw.world.setAppPaused(false);
    EXPECT_FALSE(sw.mediation().paused());
}

}  // namespace
