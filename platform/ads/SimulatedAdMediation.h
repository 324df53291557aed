#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdMediation.h"
#include "platform/ads/SimulatedFill.h"

namespace eng {

class Settings;

// How the simulated advertising network behaves. Read from the settings
// ("sim.ads.*") and changed by scenarios mid-run.
struct AdSimBehaviour {
    using Fill = SimulatedFill;
    Fill fill = Fill::After;
    double fillSeconds = 1;          // until a load is answered (filled, or failed)
    bool showFails = false;          // every show attempt fails
    bool earlyClose = false;         // the user closes rewarded videos halfway, before the reward
    bool rewardAfterClose = false;   // the reward event is sent after the close event
    int lateFrames = 0;              // events are handed out this many frames late
    bool outOfOrder = false;         // events sent together arrive in reverse order
    bool duplicateEvents = false;    // every event is delivered twice
    bool autoClose = true;           // a showing closes itself when its time is up
    double interstitialSeconds = 5;  // an interstitial's time on screen
    double rewardedSeconds = 5;      // a rewarded video's time until the reward
    double closeAfterRewardSeconds = 1;
    std::optional<double> revenue = 0.0125;  // per impression, USD; none: unpriced
    bool bannerFails = false;

    // Optional keys; a value of the wrong kind is an error naming the file and key.
    static bool read(const Settings& s, AdSimBehaviour& out, std::string& error);
};

// A mediation service without a network: loads fill after a set time, a
// shown advertisement runs on a clock of real seconds and is drawn by
// whoever presents `showing()`. Events are queued when they happen and
// handed out at the start of a later frame. It keeps a history of what was
// asked of it and what it did, for scenarios.
class SimulatedAdMediation : public AdMediation {
public:
    explicit SimulatedAdMediation(World&) {}
    AdSimBehaviour behaviour;

    std::string serviceName() const override { return "mediation_sim"; }
    void validateIntegration() override;
    std::string pluginVersion() const override { return "7.3.0-sim"; }
    void init(const std::string& appKey) override;
    bool initialized() const override { return initialized_; }
    void loadInterstitial() override;
    bool isInterstitialReady() const override { return inter_.state == Slot::Ready; }
    void showInterstitial() override;
    void loadRewardedVideo() override;
    bool isRewardedVideoAvailable() const override { return rewarded_.state == Slot::Ready; }
    void showRewardedVideo() override;
    void loadBanner(BannerPosition position) override;
    void destroyBanner() override;
    void onApplicationPause(bool paused) override;
    const AdShowing* showing() const override { return showing_ ? &*showing_ : nullptr; }
    bool bannerShown() const override { return bannerShown_; }
    BannerPosition bannerPosition() const override { return bannerPos_; }
    void userClose() override;

    void beginFrame(World& world) override;

    // "request interstitial", "loaded rewarded", "show interstitial",
    // "closed rewarded", "reward rewarded", "show-failed ...", in order.
    const std::vector<std::string>& history() const { return history_; }
    const std::string& appKey() const { return appKey_; }
    bool paused() const { return paused_; }
    size_t queuedEvents() const { return queue_.size(); }

    static constexpr size_t kMaxHistory = 2000;

private:
    struct Slot {
        enum State { Empty, Loading, Ready } state = Empty;
        double answerAt = 0;
    };
    struct Queued {
        uint64_t dueFrame;
        AdEvent event;
    };
    void note(std::string line);
    void startLoad(Slot& s, const char* kind);
    void send(std::vector<AdEvent> batch);
    void answerLoads();
    void tickShowing(double dt);
    void closeShowing();
    AdInfo infoFor(const char* unit) const;
    ImpressionData impressionFor(const char* unit) const;

    bool initialized_ = false;
    bool paused_ = false;
    std::string appKey_;
    Slot inter_, rewarded_, banner_;
    bool bannerShown_ = false;
    bool bannerWanted_ = false;
    bool interWanted_ = false;
    bool rewardedWanted_ = false;
    BannerPosition bannerPos_ = BannerPosition::BOTTOM;
    std::optional<AdShowing> showing_;
    bool rewardHeld_ = false;  // earned, to be sent after the close
    double sinceReward_ = 0;
    uint64_t serial_ = 0;
    double now_ = 0;  // real seconds seen by this service
    uint64_t frame_ = 0;
    std::deque<Queued> queue_;
    std::vector<AdEvent> due_;  // reused every frame
    std::vector<std::string> history_;
};

}  // namespace eng
