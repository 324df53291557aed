/*
 * Imitates a remote configuration server in memory. Values move in two steps: a successful fetch
 * copies what the server holds into fetched_, and activate copies that into active_, the only map
 * getLong reads. Both requests are just recorded when made; beginFrame carries out the activation
 * first and then answers the fetch once its latency has passed.
 */
#include "platform/analytics/SimulatedRemoteConfig.h"

#include <charconv>

#include "platform/scene/Settings.h"

namespace eng {

bool RemoteSimBehaviour::read(const Settings& s, RemoteSimBehaviour& out, std::string& error) {
    // Filled as a copy, so an error leaves `out` unchanged.
    RemoteSimBehaviour b = out;
    std::string mode;
    if (!s.readString("sim.remote.mode", mode, error)) return false;
    if (mode == "ok")
        b.mode = Mode::Ok;
    else if (mode == "fail")
        b.mode = Mode::Fail;
    else if (mode == "never")
        b.mode = Mode::Never;
    else if (mode == "throttled")
        b.mode = Mode::Throttled;
    else if (!mode.empty()) {
        error = s.where("sim.remote.mode") + " wants ok, fail, never or throttled, not \"" + mode + "\"";
        return false;
    }
    if (!s.readNumber("sim.remote.latencySeconds", b.latencySeconds, error)) return false;
    if (b.latencySeconds < 0) {
        error = s.where("sim.remote.latencySeconds") + " must not be negative";
        return false;
    }
    // "sim.remote.value.KEY": what the server holds under KEY.
    const std::string prefix = "sim.remote.value.";
    // Matches keys that start with the prefix: "sim.remote.value.gap" sets "gap". Entries already
    // in `served` stay unless a setting names the same key.
    for (auto& [k, v] : s.values())
        if (k.rfind(prefix, 0) == 0) b.served[k.substr(prefix.size())] = v;
    out = std::move(b);
    return true;
}

// The cache time is ignored, so each call asks the server anew. `done` also marks the fetch as
// pending, so it must not be empty: beginFrame would never answer it.
void SimulatedRemoteConfig::fetch(double, std::function<void(TaskOutcome)> done) {
    ++fetches_;
    // A second fetch while one is out replaces its continuation, as a
    // cancelled task would; the old one hears it was cancelled.
    if (fetchDone_) {
        auto old = std::move(fetchDone_);
        old(TaskOutcome::Canceled);
    }
    info_.lastFetchStatus = LastFetchStatus::Pending;
    info_.reason = FailureReason::None;
    fetchDone_ = std::move(done);
    // The mode is fixed when the fetch starts, so changing it mid-flight affects the next fetch.
    // The served values, in contrast, are read when the answer comes.
    answerMode_ = behaviour.mode;
    answerAt_ = now_ + behaviour.latencySeconds;
}

void SimulatedRemoteConfig::activate(std::function<void(bool)> done) {
    // Held until beginFrame, which takes an empty function to mean that no activation was asked
    // for.
    activateDone_ = std::move(done);
}

int64_t SimulatedRemoteConfig::getLong(std::string_view key) const {
    auto it = active_.find(key);
    if (it == active_.end()) return 0;
    int64_t v = 0;
    const std::string& s = it->second;
    // Reads the leading whole number: "12abc" gives 12 and "3.7" gives 3. Text that starts with a
    // space or "+", or a number too large for 64 bits, gives 0.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc()) return 0;
    return v;
}

void SimulatedRemoteConfig::beginFrame(World& world) {
    now_ += world.time().unscaledDeltaTime;
    // Done before the fetch is answered, so an activation requested from a fetch's continuation
    // takes effect in the next frame, not this one.
    if (activateDone_) {
        bool changed = active_ != fetched_;
        active_ = fetched_;
        auto fn = std::move(activateDone_);
        // Cleared before the call, so that the continuation can request another activation without
        // losing it.
        activateDone_ = nullptr;
        fn(changed);
    }
    // The small margin keeps rounding in the summed frame times from delaying an answer by a
    // frame. In Never mode the fetch stays pending until another replaces it.
    if (!fetchDone_ || answerMode_ == RemoteSimBehaviour::Mode::Never || now_ + 1e-9 < answerAt_) return;
    TaskOutcome outcome = TaskOutcome::Completed;
    switch (answerMode_) {
        case RemoteSimBehaviour::Mode::Ok:
            // The one place fetched_ changes, so after a failure activate still works with the
            // last successful fetch.
            fetched_ = behaviour.served;
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.fetchTime = world.time().realtimeSinceStartup;
            break;
        case RemoteSimBehaviour::Mode::Fail:
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.reason = FailureReason::Error;
            outcome = TaskOutcome::Faulted;
            break;
        case RemoteSimBehaviour::Mode::Throttled:
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.reason = FailureReason::Throttled;
            // An hour from now, for callers to read through info(); fetch itself does not consult
            // it.
            info_.throttledEndTime = world.time().realtimeSinceStartup + 3600;
            outcome = TaskOutcome::Faulted;
            break;
        case RemoteSimBehaviour::Mode::Never:
            break;
    }
    auto fn = std::move(fetchDone_);
    fetchDone_ = nullptr;
    fn(outcome);
}

}  // namespace eng
