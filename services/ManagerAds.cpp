/*
 * Runs the game's advertisements through the mediation service: interstitials, rewarded videos and
 * banners. onFirstFrame starts the service, subscribes to its events and loads the first
 * advertisements; after that onEvent loads replacements and finishes the flow in progress. A
 * caller's callback is kept in OnInterstitialClosed or OnCompleteRewardMethod until the matching
 * event arrives, or is run at once when nothing is shown. checkShowFull spaces interstitials out,
 * rewardedShowing_ marks a rewarded video in progress, and CheckShowAds starts the in-game
 * countdown that leads to an interstitial.
 */
#include "services/ManagerAds.h"

#include <array>

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/FloatingJoystick.h"
#include "services/AdRevenueReporter.h"
#include "services/BuildSettings.h"
#include "services/TallyEvents.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(ManagerAds);

namespace {

using eng::AdEventKind;

// Our handler for each service event, in the order they are subscribed (the
// service's own order). The ad-information family's handlers keep the names
// the game has always logged them under.
constexpr std::array<const char*, static_cast<size_t>(AdEventKind::Count)> kHandlers = {
    "SdkInitializationCompletedEvent",
    "RewardedVideoAdOpenedEvent",
    "RewardedVideoAdClosedEvent",
    "RewardedVideoAvailabilityChangedEvent",
    "RewardedVideoAdStartedEvent",
    "RewardedVideoAdEndedEvent",
    "RewardedVideoAdRewardedEvent",
    "RewardedVideoAdShowFailedEvent",
    "RewardedVideoAdClickedEvent",
    "RewardedVideoAdOpenedDemandOnlyEvent",
    "RewardedVideoAdClosedDemandOnlyEvent",
    "RewardedVideoAdLoadedDemandOnlyEvent",
    "RewardedVideoAdRewardedDemandOnlyEvent",
    "RewardedVideoAdShowFailedDemandOnlyEvent",
    "RewardedVideoAdClickedDemandOnlyEvent",
    "RewardedVideoAdLoadFailedDemandOnlyEvent",
    "OfferwallClosedEvent",
    "OfferwallOpenedEvent",
    "OfferwallShowFailedEvent",
    "OfferwallAdCreditedEvent",
    "GetOfferwallCreditsFailedEvent",
    "OfferwallAvailableEvent",
    "InterstitialAdReadyEvent",
    "InterstitialAdLoadFailedEvent",
    "InterstitialAdShowSucceededEvent",
    "InterstitialAdShowFailedEvent",
    "InterstitialAdClickedEvent",
    "InterstitialAdOpenedEvent",
    "InterstitialAdClosedEvent",
    "InterstitialAdReadyDemandOnlyEvent",
    "InterstitialAdLoadFailedDemandOnlyEvent",
    "InterstitialAdShowFailedDemandOnlyEvent",
    "InterstitialAdClickedDemandOnlyEvent",
    "InterstitialAdOpenedDemandOnlyEvent",
    "InterstitialAdClosedDemandOnlyEvent",
    "BannerAdLoadedEvent",
    "BannerAdLoadFailedEvent",
    "BannerAdClickedEvent",
    "BannerAdScreenPresentedEvent",
    "BannerAdScreenDismissedEvent",
    "BannerAdLeftApplicationEvent",
    "ImpressionSuccessEvent",
    "ImpressionDataReadyEvent",
    "ReardedVideoOnAdOpenedEvent",
    "ReardedVideoOnAdClosedEvent",
    "ReardedVideoOnAdAvailable",
    "ReardedVideoOnAdUnavailable",
    "ReardedVideoOnAdShowFailedEvent",
    "ReardedVideoOnAdRewardedEvent",
    "ReardedVideoOnAdClickedEvent",
    "InterstitialOnAdReadyEvent",
    "InterstitialOnAdLoadFailed",
    "InterstitialOnAdOpenedEvent",
    "InterstitialOnAdClickedEvent",
    "InterstitialOnAdShowSucceededEvent",
    "InterstitialOnAdShowFailedEvent",
    "InterstitialOnAdClosedEvent",
    "BannerOnAdLoadedEvent",
    "BannerOnAdLoadFailedEvent",
    "BannerOnAdClickedEvent",
    "BannerOnAdScreenPresentedEvent",
    "BannerOnAdScreenDismissedEvent",
    "BannerOnAdLeftApplicationEvent",
};

// The array is sized by AdEventKind::Count, so a name missing from the list leaves the last entry
// null and fails here, while one too many does not compile. Two names in the wrong order are not
// noticed.
static_assert(kHandlers.back() != nullptr, "every event kind has its handler");

// Builds the tail of the log line from the parts the event has filled in. Each part starts with a
// space, so the result can follow the handler name directly, and an event with none of them gives
// an empty string. An error code of 0 counts as no error.
std::string details(const eng::AdEvent& e) {
    std::string s;
    if (!e.info.adUnit.empty()) s += " info: " + e.info.describe();
    if (!e.placement.placementName.empty())
        s += " placement: " + e.placement.placementName + ", reward: " + e.placement.rewardName + " x" +
             std::to_string(e.placement.rewardAmount);
    if (e.error.code) s += " error " + std::to_string(e.error.code) + ": " + e.error.description;
    if (!e.instanceId.empty()) s += " instance: " + e.instanceId;
    if (e.kind == AdEventKind::RewardedVideoAvailabilityChanged) s += e.available ? " available" : " unavailable";
    if (e.kind == AdEventKind::OfferwallAdCredited) s += " credits: " + std::to_string(e.credits);
    return s;
}

}  // namespace

void ManagerAds::fields(eng::FieldVisitor& f) {
    f("appKeyAndroid", appKeyAndroid);
    f("appKeyIOS", appKeyIOS);
    f("enableTestMode", enableTestMode);
    f("bannerPosition", bannerPosition);
    f("appKey", appKey);
    f("interstitialIsCountingDown", interstitialIsCountingDown);
    f("receivedRewardComplete", receivedRewardComplete);
    f("checkShowFull", checkShowFull);
    f("timeShowAdsInGame", timeShowAdsInGame);
    f("timeShowAds", timeShowAds);
    f("checkNotShowAds", checkNotShowAds);
}

void ManagerAds::methods(eng::MethodVisitor& m) {
    // The registered name ShowInterstitial leads to RequestInterstitial, not to the C++ method
    // ShowInterstitial, which takes a callback.
    m("ShowInterstitial", this, &ManagerAds::RequestInterstitial);
    m("CheckShowAds", this, &ManagerAds::CheckShowAds);
    m("ShowBanner", this, &ManagerAds::ShowBanner);
    m("HideBanner", this, &ManagerAds::HideBanner);
    m("LoadInterstitial", this, &ManagerAds::LoadInterstitial);
    m("LoadRewardedAd", this, &ManagerAds::LoadRewardedAd);
}

eng::AdMediation& ManagerAds::service() {
    return eng::AdMediation::of(world());
}

void ManagerAds::onCreate() {
    ins = this;
    // The settings are copied here because onFirstFrame picks the application key from them, and
    // because the show methods test checkNotShowAds.
    const BuildSettings b = BuildSettings::of(world());
    appKeyAndroid = b.appKeyAndroid;
    appKeyIOS = b.appKeyIOS;
    testAppKey = b.testAppKey;
    enableTestMode = b.enableTestMode;
    checkNotShowAds = b.checkNotShowAds;
    interstitialIsCountingDown = b.interstitialIsCountingDown;
}

void ManagerAds::onDestroy() {
    // Looked up as a pointer, unlike in service(), because the mediation service may be gone
    // before this component is.
    eng::AdMediation* m = world().system<eng::AdMediation>();
    if (m)
        for (int id : subscriptions_) m->unsubscribe(id);
    subscriptions_.clear();
    if (ins.get() == this) ins.reset();
}

void ManagerAds::onFirstFrame() {
    // The object outlives scene loads, so the subscriptions and the loaded advertisements carry
    // over from one scene to the next.
    world().keepAcrossLoads(&gameObject());
    appKey = enableTestMode ? testAppKey : appKeyAndroid;
    eng::AdMediation& m = service();
    eng::Log::debug("ManagerAds: validating the integration");
    m.validateIntegration();
    eng::Log::debug("ManagerAds: plug-in version " + m.pluginVersion());
    eng::Log::debug("ManagerAds: starting the service");
    m.init(appKey);
    // Subscribing comes before the two loads, so that their results, failures included, reach
    // onEvent.
    subscribeAll();
    LoadInterstitial();
    LoadRewardedAd();
}

void ManagerAds::subscribeAll() {
    eng::AdMediation& m = service();
    eng::Ref<ManagerAds> self = this;
    for (size_t i = 0; i < kHandlers.size(); ++i) {
        const char* name = kHandlers[i];
        // The index is the event kind itself, which is why kHandlers must follow the order of the
        // enum. The name can be captured as a plain pointer since it refers to a string literal.
        // The returned ids are kept for onDestroy.
        subscriptions_.push_back(m.subscribe(static_cast<AdEventKind>(i), [self, name](const eng::AdEvent& e) {
            if (ManagerAds* a = self.get()) a->onEvent(e, name);
        }));
    }
}

// Logs an event and moves the matching flow on. Impression events are dealt with first and return
// early; the other kinds are logged with their details and then go through the switch, where kinds
// without a case need nothing more.
void ManagerAds::onEvent(const eng::AdEvent& e, const char* handler) {
    if (e.kind == AdEventKind::ImpressionSuccess || e.kind == AdEventKind::ImpressionDataReady) {
        // Revenue first; an impression without revenue is not reported, lines and all.
        if (e.kind == AdEventKind::ImpressionDataReady &&
            !AdRevenueReporter::ReportImpression(world(), service().serviceName(), e.impression))
            return;
        eng::Log::debug(std::string("ManagerAds: ") + handler + " " + e.impression.describe());
        eng::Log::debug(std::string("ManagerAds: ") + handler + " raw " + e.impression.allData);
        return;
    }
    eng::Log::debug(std::string("ManagerAds: ") + handler + details(e));
    switch (e.kind) {
        case AdEventKind::RewardedVideoAdRewarded:
            // Only the showing in progress can earn: a reward that arrives after
            // its close, or twice, finds the flow over.
            if (!rewardedShowing_) return;
            // Set before the callback runs: the close event that follows checks it and then does
            // not report the same showing as unrewarded. rewardedShowing_ stays true until that
            // close, so a second reward before it gets this far but finds the callback already
            // taken.
            receivedRewardComplete = true;
            CompleteRewardedVideo(true);
            break;
        case AdEventKind::RewardedVideoAdClosed:
            LoadRewardedAd();
            if (!rewardedShowing_) return;
            // Cleared before the callback runs, so that the callback may ask for another rewarded
            // video without being refused.
            rewardedShowing_ = false;
            // Closing without a reward is where the caller learns that nothing was earned; after a
            // reward it has already been told.
            if (!receivedRewardComplete) CompleteRewardedVideo(false);
            break;
        case AdEventKind::RewardedVideoAdShowFailed:
            LoadRewardedAd();
            // The caller hears the failure rather than waiting for ever.
            if (!rewardedShowing_) return;
            rewardedShowing_ = false;
            CompleteRewardedVideo(false);
            break;
        case AdEventKind::InterstitialAdLoadFailed:
        case AdEventKind::InterstitialAdLoadFailedDemandOnly:
            LoadInterstitial();
            break;
        case AdEventKind::InterstitialAdShowFailed:
            // A failed show uses the advertisement up: load the next one, and
            // let the caller go on as after a close.
            LoadInterstitial();
            CompleteInterstitial();
            break;
        case AdEventKind::InterstitialAdClosed:
            LoadInterstitial();
            CompleteInterstitial();
            break;
        case AdEventKind::BannerOnAdLoadFailed:
            // The failed banner is removed before another is requested. With advertisements off
            // ShowBanner does nothing, so no new one follows.
            HideBanner();
            ShowBanner();
            break;
        default:
            break;
    }
}

void ManagerAds::LoadInterstitial() {
    service().loadInterstitial();
}

void ManagerAds::LoadRewardedAd() {
    service().loadRewardedVideo();
}

void ManagerAds::ShowBanner() {
    if (checkNotShowAds) return;
    service().loadBanner(bannerPosition);
}

void ManagerAds::HideBanner() {
    service().destroyBanner();
}

void ManagerAds::SetTimeShowAds(float seconds) {
    // Written as a negation so that NaN is refused along with 0 and negative values. An interval
    // of 0 would bring the in-game countdown to its end after each one-second wait.
    if (!(seconds > 0)) {
        eng::Log::warning("ManagerAds: interval of " + std::to_string(seconds) + " s refused; keeping " +
                          std::to_string(timeShowAds) + " s");
        return;
    }
    // Waits already under way keep their old length: the countdown copies this value when it
    // starts or restarts, and the cool-down reads it when it begins.
    timeShowAds = seconds;
}

// Called just before an advertisement goes up, so that step sounds and joystick input do not carry
// on beneath it. The audio manager, the game UI and the joystick may each be absent and are then
// skipped.
void ManagerAds::freezeControls() {
    if (AudioManager* a = AudioManager::ins.get()) a->StopOtherJumpAndMove(PreConsts::AUDIO_STEP);
    GamePlayUI* ui = UIManager::ins ? UIManager::ins->gamePlay.get() : nullptr;
    if (eng::FloatingJoystick* j = ui ? ui->floatingJoystick.get() : nullptr) j->resetInput();
}

// Shows an interstitial if one is allowed and ready. The callback means "go on", not "an
// advertisement was seen": it runs at once during the cool-down, in counting-down mode, when
// nothing is loaded or when advertisements are off, and otherwise after the close or a failed
// show.
void ManagerAds::ShowInterstitial(std::function<void()> callback) {
    if (checkShowFull) {
        if (callback) callback();
        return;
    }
    eng::Log::debug(interstitialIsCountingDown ? "ManagerAds: interstitialIsCountingDown true"
                                               : "ManagerAds: interstitialIsCountingDown false");
    if (interstitialIsCountingDown) {
        // Run once here and not kept, so a later close cannot run it again.
        if (callback) callback();
        return;
    }
    eng::AdMediation& m = service();
    if (!m.isInterstitialReady()) {
        if (callback) callback();
        return;
    }
    freezeControls();
    // Raised before the show, so a request made meanwhile ends at the first check. The cool-down
    // runs from this moment and not from the close: with a 60 s interval, a request 30 s later
    // just runs its callback.
    checkShowFull = true;
    startRoutine(IeCoolDown());
    if (checkNotShowAds) {
        // Nothing will close, so nothing would ever run the callback.
        OnInterstitialClosed = nullptr;
        if (callback) callback();
    } else {
        // Stored before the show call, so that an event delivered during that call already finds
        // it.
        OnInterstitialClosed = std::move(callback);
        m.showInterstitial();
    }
    TallyEvents::LogInterstitialShown(world());
}

eng::Routine ManagerAds::IeCoolDown() {
    co_await eng::waitSeconds(timeShowAds);
    checkShowFull = false;
}

// Shows a rewarded video and reports through the callback whether the reward was earned. True
// comes from the reward event or from a build with advertisements off; false comes from a refusal,
// from no video being available, from a failed show or from a close without a reward.
void ManagerAds::ShowRewarded(std::function<void(bool)> callback) {
    if (checkNotShowAds) {
        // Advertisements are off in this build: the reward is granted at once.
        if (callback) callback(true);
        return;
    }
    // A request while one is showing would orphan the first caller; it is
    // refused instead and the first flow goes on.
    if (rewardedShowing_) {
        if (callback) callback(false);
        return;
    }
    OnCompleteRewardMethod = std::move(callback);
    // The result of the previous showing must not carry over, or a close without a reward would be
    // taken for a rewarded one and the caller would hear nothing.
    receivedRewardComplete = false;
    eng::AdMediation& m = service();
    if (m.isRewardedVideoAvailable()) {
        freezeControls();
        // Set before the show call, because onEvent ignores reward, close and failure events for
        // the flow while this is false.
        rewardedShowing_ = true;
        m.showRewardedVideo();
        TallyEvents::LogRewardedShown(world());
    } else {
        CompleteRewardedVideo(false);
    }
}

void ManagerAds::CompleteInterstitial() {
    // The callback is moved out and the member emptied before the call. The callback can then
    // start another interstitial and store a new callback without it being erased, and a repeated
    // event finds nothing to run. The explicit null is needed because a moved-from std::function
    // is not guaranteed to be empty.
    auto fn = std::move(OnInterstitialClosed);
    OnInterstitialClosed = nullptr;
    if (fn) fn();
}

// Empties the member before calling, as CompleteInterstitial does, so each stored callback hears
// one answer.
void ManagerAds::CompleteRewardedVideo(bool canAction) {
    auto fn = std::move(OnCompleteRewardMethod);
    OnCompleteRewardMethod = nullptr;
    if (fn) fn(canAction);
}

void ManagerAds::CheckShowAds(float) {
    // One countdown at a time: a revive within a second of being caught
    // would otherwise leave two routines counting the same seconds.
    if (countdownRunning_) stopRoutine(countdown_);
    // Raised before the start, because a routine that finds no game in progress may end at once
    // and lower it again.
    countdownRunning_ = true;
    countdown_ = startRoutine(IeCheckShowAds());
}

// Counts down in one-second steps while the game is in play and asks for an interstitial at the
// end of each interval. With timeShowAds at 5 the count goes 4, 3, 2, 1, 0: the warning is up at
// 3, 2 and 1, and at 0 it is hidden and ShowInterstitial is called. The next pass starts again
// from the current timeShowAds, so a changed interval is picked up there.
eng::Routine ManagerAds::IeCheckShowAds() {
    timeShowAdsInGame = timeShowAds;
    for (;;) {
        GameController* gc = GameController::ins.get();
        if (!gc || !gc->inGame) break;
        if (timeShowAdsInGame <= 0) timeShowAdsInGame = timeShowAds;
        co_await eng::waitSeconds(1);
        timeShowAdsInGame -= 1;
        // Fetched again after each wait, since the UI may have been replaced or destroyed
        // meanwhile.
        GamePlayUI* ui = UIManager::ins ? UIManager::ins->gamePlay.get() : nullptr;
        // Compared with a margin, so an interval that is not a whole number
        // still reaches its end instead of leaving the warning up for good.
        if (timeShowAdsInGame <= 1e-4f) {
            if (ui) ui->ShowAdsInGame(false, 0);
            ShowInterstitial();
        } else if (timeShowAdsInGame <= 3 && ui) {
            ui->ShowAdsInGame(true, timeShowAdsInGame);
        }
    }
    // Lowered so that the next CheckShowAds does not try to stop a routine that has already ended.
    countdownRunning_ = false;
    // The game may end while the warning is up, and no later step of this loop would hide it.
    if (GamePlayUI* ui = UIManager::ins ? UIManager::ins->gamePlay.get() : nullptr) ui->ShowAdsInGame(false, 0);
}

void ManagerAds::onAppPause(bool paused) {
    eng::Log::debug(std::string("ManagerAds: app paused ") + (paused ? "true" : "false"));
    // The mediation service is told of both pausing and resuming.
    service().onApplicationPause(paused);
}
