/*
 * Acts as an app-open advertising network driven by unscaled frame time. Calls are noted in a
 * history and either recorded or queued; beginFrame then advances the clock, answers a load that
 * is due, counts the showing down and last of all runs the queued callbacks. The callbacks handed
 * in therefore run from beginFrame, after the call that caused them has returned.
 */
#include "platform/ads/SimulatedAppOpenAds.h"

#include <algorithm>

#include "platform/scene/Settings.h"

namespace eng {

bool AppOpenSimBehaviour::read(const Settings& s, AppOpenSimBehaviour& out, std::string& error) {
    // Reads into a copy, so an error in a later key leaves `out` without the earlier ones. An
    // absent fill becomes After even if `out` held another.
    AppOpenSimBehaviour b = out;
    if (!readSimulatedFill(s, "sim.appOpen.fill", b.fill, error)) return false;
    if (!s.readNumber("sim.appOpen.fillSeconds", b.fillSeconds, error) ||
        !s.readBool("sim.appOpen.presentFails", b.presentFails, error) ||
        !s.readNumber("sim.appOpen.showSeconds", b.showSeconds, error) ||
        !s.readBool("sim.appOpen.autoClose", b.autoClose, error))
        return false;
    // Written as a negation so that NaN is refused too.
    if (!(b.fillSeconds >= 0)) {
        error = s.where("sim.appOpen.fillSeconds") + " wants seconds from 0";
        return false;
    }
    if (!(b.showSeconds > 0)) {
        error = s.where("sim.appOpen.showSeconds") + " wants seconds above 0";
        return false;
    }
    out = b;
    return true;
}

void SimulatedAppOpenAds::initialize(std::function<void()> done) {
    history_.push_back("init app-open");
    later(std::move(done));
}

void SimulatedAppOpenAds::load(const std::string& adUnit, ScreenOrientation, LoadDone done) {
    history_.push_back("request app-open");
    lastAdUnit_ = adUnit;
    loading_ = true;
    // One load is remembered: a second call before the answer replaces this callback and restarts
    // the wait.
    loadDone_ = std::move(done);
    answerAt_ = now_ + behaviour.fillSeconds;
}

void SimulatedAppOpenAds::show(AppOpenAd& ad) {
    history_.push_back("show app-open");
    if (showing_ || behaviour.presentFails) {
        history_.push_back("show-failed app-open");
        auto fn = ad.onFailedToPresent;
        if (fn) later([fn] { fn("the advertisement could not be presented"); });
        return;
    }
    // Loaded ads and showings draw on the same counter, so no number is used twice between them.
    showing_ = AdShowing{AdShowing::AppOpen, behaviour.showSeconds, 0, false, ++serial_};
    // Copied out now, since the queued call runs later and must not depend on the ad still
    // existing.
    auto presented = ad.onPresented, impression = ad.onImpressionRecorded;
    auto paid = ad.onPaid;
    onDismissed_ = ad.onDismissed;
    const int64_t micros = behaviour.paidMicros;
    // One queue entry, so the three are heard in one frame and in this order.
    later([presented, impression, paid, micros] {
        if (presented) presented();
        if (impression) impression();
        if (paid) paid("USD", micros);
    });
    presentationChanged();
}

void SimulatedAppOpenAds::userClose() {
    if (!showing_) return;
    history_.push_back("user-close app-open");
    close();
}

void SimulatedAppOpenAds::close() {
    showing_.reset();
    history_.push_back("closed app-open");
    // Taken out of the member so that a showing reports its dismissal once, whether the user or
    // the timer closed it.
    auto fn = std::move(onDismissed_);
    onDismissed_ = nullptr;
    if (fn) later(std::move(fn));
    presentationChanged();
}

int SimulatedAppOpenAds::subscribeAppState(std::function<void(AppState)> fn) {
    appState_.emplace_back(nextSub_, std::move(fn));
    return nextSub_++;
}

void SimulatedAppOpenAds::unsubscribeAppState(int id) {
    // Emptied, not erased: appPaused skips the entry, while a call already queued holds its own
    // copy and still runs.
    for (auto& s : appState_)
        if (s.first == id) s.second = nullptr;
}

void SimulatedAppOpenAds::appPaused(World&, bool paused) {
    const AppState st = paused ? AppState::Background : AppState::Foreground;
    for (auto& s : appState_)
        if (s.second) {
            auto fn = s.second;
            later([fn, st] { fn(st); });
        }
}

void SimulatedAppOpenAds::beginFrame(World& world) {
    const double dt = world.time().unscaledDeltaTime;
    now_ += dt;
    // The margin absorbs rounding: ten frames of 0.1 add up to just under 1, and a one-second load
    // would otherwise wait for an eleventh.
    if (loading_ && behaviour.fill != AppOpenSimBehaviour::Fill::Never && now_ + 1e-9 >= answerAt_) {
        loading_ = false;
        auto done = std::move(loadDone_);
        loadDone_ = nullptr;
        if (behaviour.fill == AppOpenSimBehaviour::Fill::Fails) {
            history_.push_back("load-failed app-open");
            if (done) later([done] { done(nullptr, "no fill"); });
        } else {
            history_.push_back("loaded app-open");
            auto ad = std::make_shared<AppOpenAd>(*this);
            ad->id = ++serial_;
            if (done) later([done, ad] { done(ad, ""); });
        }
    }
    if (showing_) {
        showing_->secondsLeft = std::max(0.0, showing_->secondsLeft - dt);
        if (behaviour.autoClose && showing_->secondsLeft <= 1e-9) close();
    }
    // What the calls above queued runs now; what these callbacks queue waits a frame.
    running_.clear();
    // Callbacks may call later(), which grows pending_; swapping first keeps the vector walked
    // below from changing under the loop.
    running_.swap(pending_);
    for (auto& fn : running_) fn();
    running_.clear();
}

}  // namespace eng
