#include <functional>
#include <string>
#include <vector>

#include "ServicesWorld.h"
#include "services/ConfigTallyBoxRemote.h"
#include "services/ManagerAds.h"

namespace {

using Sim = eng::AdSimBehaviour;
using Remote = eng::RemoteSimBehaviour;

struct Fixture : ServicesWorld {
    ManagerAds* ads = nullptr;
    std::vector<std::string> answers;
    Fixture() {
        ads = add<ManagerAds>();
        add<ConfigTallyBoxRemote>();
    }
    std::function<void(bool)> rewardedCallback() {
        return [this](bool ok) { answers.push_back(ok ? "true" : "false"); };
    }
    std::function<void()> interstitialCallback() {
        return [this] { answers.push_back("done"); };
    }
};

// Every way the service can misbehave, and what the caller and the game see:
// the answers the caller got (value and count), how many new loads followed,
// the interval in use, and that the flow is over afterwards (no hang).
TEST(ManagerAds, FaultCasesAndTheirOutcomes) {
    enum Kind { Rewarded, Interstitial, TwoRewarded, RemoteFetch };
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(Sim&)> ads;
        std::function<void(Remote&)> remote;
        std::vector<std::string> answers;
        int loadsAfter;  // loads of that kind started after the request
        float interval;  // timeShowAds at the end
    };
    auto none = [](Sim&) {};
    auto noRemote = [](Remote&) {};
    const Case cases[] = {
        {"watched to the end", Rewarded, none, noRemote, {"true"}, 1, 60},
        {"no fill", Rewarded, [](Sim& b) { b.fill = Sim::Fill::Never; }, noRemote, {"false"}, 0, 60},
        {"loads fail", Rewarded, [](Sim& b) { b.fill = Sim::Fill::Fails; }, noRemote, {"false"}, 0, 60},
        {"show failure", Rewarded, [](Sim& b) { b.showFails = true; }, noRemote, {"false"}, 1, 60},
        {"closed before the reward", Rewarded, [](Sim& b) { b.earlyClose = true; }, noRemote, {"false"}, 1, 60},
        {"reward after the close", Rewarded, [](Sim& b) { b.rewardAfterClose = true; }, noRemote, {"false"}, 1, 60},
        {"every event twice", Rewarded, [](Sim& b) { b.duplicateEvents = true; }, noRemote, {"true"}, 1, 60},
        {"events late", Rewarded, [](Sim& b) { b.lateFrames = 30; }, noRemote, {"true"}, 1, 60},
        {"events in reverse order", Rewarded, [](Sim& b) { b.outOfOrder = true; }, noRemote, {"true"}, 1, 60},
        // Close and reward sent together, then reversed: the reward arrives first.
        {"late, twice, close and reward reversed",
         Rewarded,
         [](Sim& b) {
             b.lateFrames = 7;
             b.outOfOrder = b.duplicateEvents = b.rewardAfterClose = true;
         },
         noRemote,
         {"true"},
         1,
         60},
        {"late and twice, reward after the close",
         Rewarded,
         [](Sim& b) {
             b.lateFrames = 7;
             b.duplicateEvents = b.rewardAfterClose = true;
         },
         noRemote,
         {"false"},
         1,
         60},
        // A second request while the first video shows: refused at once; the first still ends.
        {"second request while showing", TwoRewarded, none, noRemote, {"false", "true"}, 1, 60},
        {"interstitial closed", Interstitial, none, noRemote, {"done"}, 1, 60},
        {"interstitial not filled", Interstitial, [](Sim& b) { b.fill = Sim::Fill::Never; }, noRemote, {"done"}, 0, 60},
        {"interstitial loads fail, retried",
         Interstitial,
         [](Sim& b) { b.fill = Sim::Fill::Fails; },
         noRemote,
         {"done"},
         5,
         60},
        {"interstitial show failure", Interstitial, [](Sim& b) { b.showFails = true; }, noRemote, {"done"}, 1, 60},
        {"interstitial events twice",
         Interstitial,
         [](Sim& b) { b.duplicateEvents = true; },
         noRemote,
         {"done"},
         1,
         60},
        {"remote value served", RemoteFetch, none, [](Remote& r) { r.served["Time_Show_Ads"] = "30"; }, {}, 0, 30},
        {"remote fetch fails", RemoteFetch, none, [](Remote& r) { r.mode = Remote::Mode::Fail; }, {}, 0, 60},
        {"remote never answers", RemoteFetch, none, [](Remote& r) { r.mode = Remote::Mode::Never; }, {}, 0, 60},
        {"remote throttled", RemoteFetch, none, [](Remote& r) { r.mode = Remote::Mode::Throttled; }, {}, 0, 60},
        {"remote holds no value", RemoteFetch, none, [](Remote& r) { r.served.clear(); }, {}, 0, 60},
        {"remote value not positive",
         RemoteFetch,
         none,
         [](Remote& r) { r.served["Time_Show_Ads"] = "-5"; },
         {},
         0,
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.ads(f.mediation().behaviour);
        c.remote(f.remote().behaviour);
        f.seconds(4);  // started, loaded (or not), the remote interval fetched
        const char* kind = c.kind == Interstitial ? "load interstitial" : "load rewarded";
        const int loadsBefore = f.history(kind);
        switch (c.kind) {
            case Rewarded:
                f.ads->ShowRewarded(f.rewardedCallback());
                break;
            case TwoRewarded:
                f.ads->ShowRewarded(f.rewardedCallback());
                f.frames(10);
                f.ads->ShowRewarded(f.rewardedCallback());
                break;
            case Interstitial:
                f.ads->ShowInterstitial(f.interstitialCallback());
                break;
            case RemoteFetch:
                break;
        }
        f.seconds(15);
        EXPECT_EQ(f.answers, c.answers);
        if (c.kind == Interstitial && c.loadsAfter > 1)
            EXPECT_GE(f.history(kind) - loadsBefore, c.loadsAfter) << "each failed load is asked for again";
        else
            EXPECT_EQ(f.history(kind) - loadsBefore, c.loadsAfter);
        EXPECT_FLOAT_EQ(f.ads->timeShowAds, c.interval);
        EXPECT_EQ(f.mediation().showing(), nullptr);
        EXPECT_FALSE(f.ads->rewardedInProgress());
        EXPECT_EQ(f.mediation().queuedEvents(), 0u);
    }
}

// With advertisements off nothing is asked of the service's screen: no
// banner, rewards granted at once; an interstitial request still counts and
// starts the cool-down, and its callback runs at once.
TEST(ManagerAds, AdvertisementsOffShowNothing) {
    Fixture f;
    f.ads->checkNotShowAds = true;
    f.seconds(2);
    f.ads->ShowBanner();
    f.ads->ShowRewarded(f.rewardedCallback());
    f.ads->ShowInterstitial(f.interstitialCallback());
    f.seconds(8);
    EXPECT_EQ(f.answers, (std::vector<std::string>{"true", "done"}));
    EXPECT_FALSE(f.mediation().bannerShown());
    EXPECT_EQ(f.history("show rewarded") + f.history("show interstitial"), 0);
    EXPECT_TRUE(f.ads->checkShowFull);
    EXPECT_EQ(eng::Analytics::of(f.world).count("INTER_AD_SHOW"), 1);
    EXPECT_EQ(eng::Analytics::of(f.world).count("VIDEO_REWARD_AD_SHOW"), 0);
}

// While only counting interstitials down, the callback runs once at the
// request and never again, not even when a close event arrives later.
TEST(ManagerAds, CountingDownRunsTheInterstitialCallbackOnce) {
    Fixture f;
    f.ads->interstitialIsCountingDown = true;
    f.seconds(2);
    f.ads->ShowInterstitial(f.interstitialCallback());
    f.ads->interstitialIsCountingDown = false;
    f.ads->ShowInterstitial();
    f.seconds(8);
    EXPECT_EQ(f.answers, std::vector<std::string>{"done"});
    EXPECT_EQ(f.history("closed interstitial"), 1);
}

// Each paid impression goes to attribution and to analytics with the same
// figures; one without revenue goes to neither.
TEST(ManagerAds, RevenueOfEachPaidImpression) {
    struct Case {
        const char* name;
        std::optional<double> revenue;
        bool twice;
        int reports;
    };
    const Case cases[] = {
        {"priced", 0.0125, false, 1},
        {"unpriced", std::nullopt, false, 0},
        {"reported twice by the service", 0.5, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.mediation().behaviour.revenue = c.revenue;
        f.mediation().behaviour.duplicateEvents = c.twice;
        f.seconds(2);
        f.ads->ShowInterstitial();
        f.seconds(8);
        auto& records = f.attribution().records();
        ASSERT_EQ(static_cast<int>(records.size()), c.reports);
        const auto& events = eng::Analytics::of(f.world).events();
        int impressions = 0;
        for (auto& e : events) {
            if (e.name != "ad_impression") continue;
            ++impressions;
            ASSERT_EQ(e.params.size(), 6u);
            EXPECT_DOUBLE_EQ(std::get<double>(e.params[5].value), *c.revenue);
        }
        EXPECT_EQ(impressions, c.reports);
        for (auto& r : records) {
            EXPECT_EQ(r.source, eng::Attribution::kSourceMediation);
            EXPECT_DOUBLE_EQ(r.revenue, *c.revenue);
            EXPECT_EQ(r.currency, "USD");
            EXPECT_EQ(r.adRevenueNetwork, "SimNetwork");
            EXPECT_EQ(r.adRevenueUnit, "interstitial");
            EXPECT_EQ(r.adRevenuePlacement, "DefaultInterstitial");
        }
    }
}

// The interval cannot be set to what would stop the pacing.
TEST(ManagerAds, IntervalRefusesValuesThatStopThePacing) {
    Fixture f;
    for (float bad : {0.0f, -3.0f}) {
        f.ads->SetTimeShowAds(bad);
        EXPECT_FLOAT_EQ(f.ads->timeShowAds, 60);
    }
    f.ads->SetTimeShowAds(12.5f);
    EXPECT_FLOAT_EQ(f.ads->timeShowAds, 12.5f);
}

}  // namespace
