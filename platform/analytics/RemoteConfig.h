#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/World.h"

namespace eng {

class Settings;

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
        double fetchTime = 0;          // world seconds of the last successful fetch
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

// How the simulated server answers ("sim.remote.*" settings, `remote` in scenarios).
struct RemoteSimBehaviour {
    enum class Mode { Ok, Fail, Never, Throttled };
    Mode mode = Mode::Ok;
    double latencySeconds = 0.5;
    std::map<std::string, std::string, std::less<>> served;  // what the server holds
    static bool read(const Settings& s, RemoteSimBehaviour& out, std::string& error);
};

class SimulatedRemoteConfig : public RemoteConfig {
public:
    explicit SimulatedRemoteConfig(World& world) : world_(&world) {}
    RemoteSimBehaviour behaviour;

    void fetch(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) override;
    FetchInfo info() const override { return info_; }
    void activate(std::function<void(bool)> done) override;
    int64_t getLong(std::string_view key) const override;
    void beginFrame(World& world) override;

    int fetchCount() const { return fetches_; }
    bool answerPending() const { return static_cast<bool>(fetchDone_); }

private:
    World* world_;
    FetchInfo info_;
    std::map<std::string, std::string, std::less<>> fetched_, active_;
    std::function<void(TaskOutcome)> fetchDone_;
    double answerAt_ = 0;
    RemoteSimBehaviour::Mode answerMode_ = RemoteSimBehaviour::Mode::Ok;
    std::function<void(bool)> activateDone_;
    int fetches_ = 0;
    double now_ = 0;
};

}  // namespace eng
