#include "platform/attribution/SimulatedAttribution.h"

namespace eng {

void SimulatedAttribution::start(AttributionConfig config) {
    config_ = std::move(config);
    started_ = !config_.appToken.empty();
    greetPending_ = true;
}

void SimulatedAttribution::beginFrame(World&) {
    if (!greetPending_) return;
    greetPending_ = false;
    // Without a network of its own the service answers at once: the first
    // session is tracked (or refused for want of a token), nothing deferred.
    if (config_.logCallback) config_.logCallback(started_ ? "[sim] session start" : "[sim] no app token");
    if (started_) {
        if (config_.sessionSuccess) config_.sessionSuccess({"Session tracked", "0", "sim-adid", "{}"});
        if (config_.deferredDeeplink) config_.deferredDeeplink(std::nullopt);
        if (config_.attributionChanged)
            config_.attributionChanged({"Organic", "sim", "Organic", "", "", "", "", "sim-adid"});
    } else if (config_.sessionFailure) {
        config_.sessionFailure({"no app token", "0", "", "{}", false});
    }
}

}  // namespace eng
