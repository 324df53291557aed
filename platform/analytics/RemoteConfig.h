#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/World.h"

namespace eng {

// The remote configuration service: fetch values from the server, activate
// them, read the active ones. Continuations run on the main thread at the
// start of a later frame.
class RemoteConfig : public EngineSystem {
public:
    enum class LastFetchStatus { Success, Failure, Pending };
    enum class FailureReason { None, Throttled, Error };
    enum class TaskOutcome { Completed, Faulted, Canceled };
    struct FetchInfo {
        LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
        FailureReason reason = FailureReason::None;
        double fetchTime = 0;  // world seconds of the last successful fetch
        double throttledEndTime = 0;
    };

    // The world's service; a simulated one with its default behaviour when none was installed.
    static RemoteConfig& of(World& world);

    // `cacheExpirationSeconds` 0 always asks the server.
    virtual void fetch(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) = 0;
    virtual FetchInfo info() const = 0;
    virtual void activate(std::function<void(bool changed)> done) = 0;
    // The active value as a whole number; 0 when there is none.
    virtual int64_t getLong(std::string_view key) const = 0;
};

}  // namespace eng
