/*
 * Plays an advertising service in memory, with timing and failures set by behaviour. Load and show
 * calls change the slots and showing_ at once, but what they report goes through send into queue_
 * and reaches handlers in a later frame. beginFrame drives everything: it advances the clock,
 * answers due loads, runs down the showing and then dispatches due events. A slot goes from Empty
 * to Loading to Ready, and back to Empty on failure or when its advertisement is shown.
 * Presenters, unlike event handlers, are told immediately.
 */
#include "platform/ads/SimulatedAdMediation.h"

#include <algorithm>
#include <cstdio>

#include "platform/Log.h"
#include "platform/scene/Settings.h"

namespace eng {

// Works on a copy and assigns out only at the end, so a failed read leaves the caller's behaviour
// as it was, with the reason in error.
bool AdSimBehaviour::read(const Settings& s, AdSimBehaviour& out, std::string& error) {
    AdSimBehaviour b = out;
    if (!readSimulatedFill(s, "sim.ads.fill", b.fill, error)) return false;
    double late = b.lateFrames;
    // A missing price travels through the number reader as -1 and turns back into nullopt below.
    double revenue = b.revenue.value_or(-1);
    bool ok =
        s.readNumber("sim.ads.fillSeconds", b.fillSeconds, error) &&
        s.readBool("sim.ads.showFails", b.showFails, error) && s.readBool("sim.ads.earlyClose", b.earlyClose, error) &&
        s.readBool("sim.ads.rewardAfterClose", b.rewardAfterClose, error) &&
        s.readNumber("sim.ads.lateFrames", late, error) && s.readBool("sim.ads.outOfOrder", b.outOfOrder, error) &&
        s.readBool("sim.ads.duplicateEvents", b.duplicateEvents, error) &&
        s.readBool("sim.ads.autoClose", b.autoClose, error) &&
        s.readNumber("sim.ads.interstitialSeconds", b.interstitialSeconds, error) &&
        s.readNumber("sim.ads.rewardedSeconds", b.rewardedSeconds, error) &&
        s.readNumber("sim.ads.closeAfterRewardSeconds", b.closeAfterRewardSeconds, error) &&
        s.readNumber("sim.ads.revenue", revenue, error) && s.readBool("sim.ads.bannerFails", b.bannerFails, error);
    if (!ok) return false;
    // The range is tested before the cast so that the value fits an int; 2.5 is then refused
    // because the cast makes it 2.
    if (late < 0 || late > 600 || late != static_cast<int>(late)) {
        error = s.where("sim.ads.lateFrames") + " wants a whole number of frames from 0 to 600";
        return false;
    }
    const std::pair<const char*, double> positive[] = {{"sim.ads.interstitialSeconds", b.interstitialSeconds},
                                                       {"sim.ads.rewardedSeconds", b.rewardedSeconds}};
    // The negated comparisons here and below also refuse NaN, which a plain v <= 0 would let
    // through.
    for (auto& [key, v] : positive)
        if (!(v > 0)) {
            error = s.where(key) + " wants seconds above 0";
            return false;
        }
    const std::pair<const char*, double> fromZero[] = {{"sim.ads.fillSeconds", b.fillSeconds},
                                                       {"sim.ads.closeAfterRewardSeconds", b.closeAfterRewardSeconds}};
    for (auto& [key, v] : fromZero)
        if (!(v >= 0)) {
            error = s.where(key) + " wants seconds from 0";
            return false;
        }
    b.lateFrames = static_cast<int>(late);
    // A negative revenue stands for an impression the network could not price.
    b.revenue = revenue < 0 ? std::nullopt : std::optional<double>(revenue);
    out = b;
    return true;
}

void SimulatedAdMediation::note(std::string line) {
    // Drops the older half in one go, so the cost of shifting is not paid on each new line. With a
    // limit of 100, the next line would leave 51 entries.
    if (history_.size() >= kMaxHistory) history_.erase(history_.begin(), history_.begin() + kMaxHistory / 2);
    history_.push_back(std::move(line));
}

AdInfo SimulatedAdMediation::infoFor(const char* unit) const {
    return {unit, "SimNetwork", "Simulated", "0"};
}

ImpressionData SimulatedAdMediation::impressionFor(const char* unit) const {
    ImpressionData d;
    d.revenue = behaviour.revenue;
    d.adNetwork = "SimNetwork";
    d.adUnit = unit;
    // Wrapped in std::string because comparing two char pointers would compare addresses, not
    // text.
    d.placement = std::string(unit) == "interstitial" ? "DefaultInterstitial" : "DefaultRewardedVideo";
    d.instanceName = "Simulated";
    // The raw record is JSON text, so a missing price is written as null there; a revenue of 0.01
    // becomes 0.010000.
    char buf[64] = "null";
    if (d.revenue) std::snprintf(buf, sizeof buf, "%.6f", *d.revenue);
    d.allData = std::string("{\"adNetwork\":\"SimNetwork\",\"adUnit\":\"") + unit + "\",\"revenue\":" + buf + "}";
    return d;
}

void SimulatedAdMediation::validateIntegration() {
    note("validate integration");
}

void SimulatedAdMediation::init(const std::string& appKey) {
    appKey_ = appKey;
    // An empty key leaves initialized_ as it was, so on a service not yet started, load requests
    // go on being remembered instead of started.
    if (appKey.empty()) {
        Log::error("advertising: no application key; the service stays off");
        note("init refused");
        return;
    }
    initialized_ = true;
    note("init");
    AdEvent e;
    e.kind = AdEventKind::SdkInitializationCompleted;
    // initialized_ is already true here, so loads asked for before handlers hear of the start-up
    // begin directly.
    send({e});
    // What was asked for before the service was up loads now.
    if (bannerWanted_) startLoad(banner_, "banner");
    if (interWanted_) startLoad(inter_, "interstitial");
    if (rewardedWanted_) startLoad(rewarded_, "rewarded");
}

// Starts a load only from an Empty slot: a request while one is loading or ready is noted and
// otherwise ignored, so a kind holds at most one advertisement. With now_ at 4 and fillSeconds
// 0.5, the answer comes in the first frame where the clock reaches 4.5.
void SimulatedAdMediation::startLoad(Slot& s, const char* kind) {
    note(std::string("request ") + kind);
    if (s.state != Slot::Empty) return;
    note(std::string("load ") + kind);
    s.state = Slot::Loading;
    s.answerAt = now_ + behaviour.fillSeconds;
}

// Loads asked for before start-up wait for it, as the service queues them.
void SimulatedAdMediation::loadInterstitial() {
    if (!initialized_) {
        note("request interstitial");
        interWanted_ = true;
        return;
    }
    startLoad(inter_, "interstitial");
}

void SimulatedAdMediation::loadRewardedVideo() {
    if (!initialized_) {
        note("request rewarded");
        rewardedWanted_ = true;
        return;
    }
    startLoad(rewarded_, "rewarded");
}

void SimulatedAdMediation::loadBanner(BannerPosition position) {
    bannerPos_ = position;
    // Remembered even before start-up so that init can start the load; destroyBanner takes the
    // wish back.
    bannerWanted_ = true;
    if (!initialized_) {
        note("request banner");
        return;
    }
    startLoad(banner_, "banner");
}

void SimulatedAdMediation::destroyBanner() {
    note("destroy banner");
    bannerWanted_ = false;
    // Emptying the slot also cancels a load in progress, since answerLoads looks only at slots
    // that are Loading. Events already queued are still delivered.
    banner_.state = Slot::Empty;
    if (bannerShown_) {
        bannerShown_ = false;
        presentationChanged();
    }
}

void SimulatedAdMediation::onApplicationPause(bool paused) {
    paused_ = paused;
    note(paused ? "pause" : "resume");
}

void SimulatedAdMediation::answerLoads() {
    // Slots then stay Loading, so later requests for the same kind are ignored as well.
    if (behaviour.fill == AdSimBehaviour::Fill::Never) return;
    const bool fails = behaviour.fill == AdSimBehaviour::Fill::Fails;
    // The small tolerance absorbs rounding in the summed clock: ten steps of 0.1 add up to
    // slightly less than 1.0 and would otherwise miss a load due at 1.0 by one frame.
    auto due = [&](Slot& s) { return s.state == Slot::Loading && now_ + 1e-9 >= s.answerAt; };
    if (due(inter_)) {
        // One answer is reported twice, as a main-family event and as its ad-information
        // counterpart, so subscribers to either family hear of it.
        AdEvent a, b;
        a.info = b.info = infoFor("interstitial");
        if (fails) {
            // Back to Empty, so that a new request can try again.
            inter_.state = Slot::Empty;
            a.kind = AdEventKind::InterstitialAdLoadFailed;
            b.kind = AdEventKind::InterstitialOnAdLoadFailed;
            a.error = b.error = {509, "no fill"};
            note("load-failed interstitial");
        } else {
            inter_.state = Slot::Ready;
            a.kind = AdEventKind::InterstitialAdReady;
            b.kind = AdEventKind::InterstitialOnAdReady;
            note("loaded interstitial");
        }
        send({a, b});
    }
    if (due(rewarded_)) {
        AdEvent a, b;
        a.info = b.info = infoFor("rewarded_video");
        a.kind = AdEventKind::RewardedVideoAvailabilityChanged;
        if (fails) {
            rewarded_.state = Slot::Empty;
            a.available = false;
            b.kind = AdEventKind::RewardedVideoOnAdUnavailable;
            note("load-failed rewarded");
        } else {
            rewarded_.state = Slot::Ready;
            a.available = true;
            b.kind = AdEventKind::RewardedVideoOnAdAvailable;
            note("loaded rewarded");
        }
        send({a, b});
    }
    if (due(banner_)) {
        AdEvent a, b;
        a.info = b.info = infoFor("banner");
        if (fails || behaviour.bannerFails) {
            banner_.state = Slot::Empty;
            a.kind = AdEventKind::BannerAdLoadFailed;
            b.kind = AdEventKind::BannerOnAdLoadFailed;
            a.error = b.error = {606, "no fill"};
            note("load-failed banner");
        } else {
            banner_.state = Slot::Ready;
            a.kind = AdEventKind::BannerAdLoaded;
            b.kind = AdEventKind::BannerOnAdLoaded;
            note("loaded banner");
            // The banner goes up as soon as it is loaded, without a show call, and presenters
            // learn of it before the loaded events are delivered.
            bannerShown_ = true;
            presentationChanged();
        }
        send({a, b});
    }
}

void SimulatedAdMediation::showInterstitial() {
    note("show interstitial");
    AdEvent a, b;
    a.info = b.info = infoFor("interstitial");
    if (inter_.state != Slot::Ready || showing_ || behaviour.showFails) {
        if (inter_.state == Slot::Ready) inter_.state = Slot::Empty;  // a failed show uses the ad up
        a.kind = AdEventKind::InterstitialAdShowFailed;
        b.kind = AdEventKind::InterstitialOnAdShowFailed;
        a.error = b.error = {520, showing_ ? "another advertisement is showing" : "no advertisement to show"};
        note("show-failed interstitial");
        send({a, b});
        return;
    }
    // Emptied at the start of the showing, so the next advertisement can be loaded while this one
    // is on screen.
    inter_.state = Slot::Empty;
    // The values follow the member order of AdShowing; the raised serial lets a presenter tell
    // this showing from the one before.
    showing_ = AdShowing{AdShowing::Interstitial, behaviour.interstitialSeconds, 0, false, ++serial_};
    // Copied while a holds only the advertisement info, so the kinds set below do not leak between
    // them. The impression events start blank and carry their data in impression.
    AdEvent c = a, d = a, imp, impReady;
    a.kind = AdEventKind::InterstitialAdOpened;
    b.kind = AdEventKind::InterstitialOnAdOpened;
    c.kind = AdEventKind::InterstitialAdShowSucceeded;
    d.kind = AdEventKind::InterstitialOnAdShowSucceeded;
    imp.kind = AdEventKind::ImpressionSuccess;
    imp.impression = impressionFor("interstitial");
    impReady = imp;
    impReady.kind = AdEventKind::ImpressionDataReady;
    send({a, b, c, d, imp, impReady});
    presentationChanged();
}

void SimulatedAdMediation::showRewardedVideo() {
    note("show rewarded");
    AdEvent a, b;
    a.info = b.info = infoFor("rewarded_video");
    if (rewarded_.state != Slot::Ready || showing_ || behaviour.showFails) {
        if (rewarded_.state == Slot::Ready) rewarded_.state = Slot::Empty;
        a.kind = AdEventKind::RewardedVideoAdShowFailed;
        b.kind = AdEventKind::RewardedVideoOnAdShowFailed;
        a.error = b.error = {1022, showing_ ? "another advertisement is showing" : "no advertisement to show"};
        note("show-failed rewarded");
        send({a, b});
        return;
    }
    rewarded_.state = Slot::Empty;
    rewardHeld_ = false;
    sinceReward_ = 0;
    // The total covers the wait for the reward plus the time after it: with 15 and 2 seconds, 17
    // are left at first, the reward falls due after 15 and an automatic close after 17.
    showing_ = AdShowing{AdShowing::Rewarded, behaviour.rewardedSeconds + behaviour.closeAfterRewardSeconds,
                         behaviour.rewardedSeconds, false, ++serial_};
    AdEvent avail = a, started = a, imp, impReady;
    // Showing uses up the loaded advertisement, so availability turns false ahead of the opened
    // events.
    avail.kind = AdEventKind::RewardedVideoAvailabilityChanged;
    avail.available = false;
    a.kind = AdEventKind::RewardedVideoAdOpened;
    b.kind = AdEventKind::RewardedVideoOnAdOpened;
    started.kind = AdEventKind::RewardedVideoAdStarted;
    imp.kind = AdEventKind::ImpressionSuccess;
    imp.impression = impressionFor("rewarded_video");
    impReady = imp;
    impReady.kind = AdEventKind::ImpressionDataReady;
    send({avail, a, b, started, imp, impReady});
    presentationChanged();
}

void SimulatedAdMediation::userClose() {
    if (!showing_) return;
    note(std::string("user-close ") + adShowingKindName(showing_->kind));
    closeShowing();
}

void SimulatedAdMediation::closeShowing() {
    if (!showing_) return;
    // A copy, because the reset on the next line destroys the showing while its kind is still
    // needed.
    const AdShowing s = *showing_;
    // Cleared before presenters run, so a show call made from one of them is not refused for
    // another advertisement being on screen.
    showing_.reset();
    presentationChanged();
    AdEvent a, b;
    if (s.kind == AdShowing::Interstitial) {
        a.info = b.info = infoFor("interstitial");
        a.kind = AdEventKind::InterstitialAdClosed;
        b.kind = AdEventKind::InterstitialOnAdClosed;
        note("closed interstitial");
        send({a, b});
        return;
    }
    a.info = b.info = infoFor("rewarded_video");
    a.kind = AdEventKind::RewardedVideoAdClosed;
    b.kind = AdEventKind::RewardedVideoOnAdClosed;
    note("closed rewarded");
    std::vector<AdEvent> batch{a, b};
    // A reward earned earlier but held back goes behind the closed events in the same batch.
    // Closing before the reward was earned leaves this false, and no reward is sent.
    if (rewardHeld_) {
        rewardHeld_ = false;
        AdEvent r, r2;
        r.kind = AdEventKind::RewardedVideoAdRewarded;
        r2.kind = AdEventKind::RewardedVideoOnAdRewarded;
        r.info = r2.info = a.info;
        r.placement = r2.placement = {"DefaultRewardedVideo", "Virtual Item", 1};
        note("reward rewarded");
        batch.push_back(r);
        batch.push_back(r2);
    }
    send(std::move(batch));
}

void SimulatedAdMediation::tickShowing(double dt) {
    if (!showing_) return;
    AdShowing& s = *showing_;
    s.secondsLeft = std::max(0.0, s.secondsLeft - dt);
    if (s.kind == AdShowing::Rewarded && !s.rewardEarned) {
        s.rewardSecondsLeft = std::max(0.0, s.rewardSecondsLeft - dt);
        // Closes once half the reward time has passed: with rewardedSeconds at 10, when 5 or less
        // remain. This test precedes the reward test, so even one long frame that skips past both
        // points gives no reward.
        if (behaviour.earlyClose && s.rewardSecondsLeft <= behaviour.rewardedSeconds / 2) {
            note("user-close rewarded");
            closeShowing();
            // Must leave here, as s refers to the showing that closeShowing has just destroyed.
            return;
        }
        if (s.rewardSecondsLeft <= 1e-9) {
            // Set before anything is sent and checked above, so a showing earns its reward once
            // even if it stays open for many more frames.
            s.rewardEarned = true;
            AdEvent ended, r, r2;
            ended.kind = AdEventKind::RewardedVideoAdEnded;
            r.kind = AdEventKind::RewardedVideoAdRewarded;
            r2.kind = AdEventKind::RewardedVideoOnAdRewarded;
            ended.info = r.info = r2.info = infoFor("rewarded_video");
            r.placement = r2.placement = {"DefaultRewardedVideo", "Virtual Item", 1};
            if (behaviour.rewardAfterClose) {
                // Only the ended event goes out now; closeShowing sends the reward.
                rewardHeld_ = true;
                send({ended});
            } else {
                note("reward rewarded");
                send({ended, r, r2});
            }
        }
    }
    // Comes last because it invalidates s. A long frame can earn the reward and close at once, and
    // the reward is then queued first. Without autoClose the showing stays at 0 until userClose.
    if (behaviour.autoClose && s.secondsLeft <= 1e-9) closeShowing();
}

void SimulatedAdMediation::send(std::vector<AdEvent> batch) {
    // Reverses only within this batch, so a held reward, for example, arrives before its closed
    // events; batches are still queued in the order they were sent.
    if (behaviour.outOfOrder) std::reverse(batch.begin(), batch.end());
    // At least one frame ahead, so a handler is not called from inside the call that caused the
    // event. In frame 10 with lateFrames at 3, the event is due in frame 14. The cast relies on
    // lateFrames not being negative, which read ensures.
    const uint64_t due = frame_ + 1 + static_cast<uint64_t>(behaviour.lateFrames);
    for (auto& e : batch) {
        // The copy must be queued before the next line moves the event's contents away; the two
        // arrive back to back.
        if (behaviour.duplicateEvents) queue_.push_back({due, e});
        queue_.push_back({due, std::move(e)});
    }
}

void SimulatedAdMediation::beginFrame(World& world) {
    frame_ = world.frameCount();
    // Unscaled time keeps loads and showings running when game time is slowed or stopped.
    const double dt = world.time().unscaledDeltaTime;
    now_ += dt;
    answerLoads();
    tickShowing(dt);
    // Hand out what is due; handlers may queue more, which waits its turn.
    due_.clear();
    // Due events are moved out before any handler runs, because a handler that loads or shows
    // appends to queue_ and would invalidate this iterator. Erasing one at a time keeps the
    // remaining events in order.
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->dueFrame <= frame_) {
            due_.push_back(std::move(it->event));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& e : due_) dispatch(e);
}

}  // namespace eng
