/*
 * Declares the simulated remote configuration service and the behaviour scenarios can change. A
 * value passes from `served` to fetched_ to active_, and game code sees it only at the last stage.
 */
#pragma once
#include <map>
#include <string>

#include "platform/analytics/RemoteConfig.h"

namespace eng {

class Settings;

// How the simulated server answers ("sim.remote.*" settings, `remote` in scenarios).
struct RemoteSimBehaviour {
    enum class Mode { Ok, Fail, Never, Throttled };
    Mode mode = Mode::Ok;
    double latencySeconds = 0.5;
    // The transparent comparison in these maps lets getLong search by string_view without building
    // a string.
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
    // Stays true for a fetch in Never mode.
    bool answerPending() const { return static_cast<bool>(fetchDone_); }

private:
    World* world_;
    FetchInfo info_;
    std::map<std::string, std::string, std::less<>> fetched_, active_;
    // Non-empty exactly while a fetch awaits its answer; activateDone_ marks a requested
    // activation in the same way.
    std::function<void(TaskOutcome)> fetchDone_;
    double answerAt_ = 0;
    // The mode in force when the fetch began.
    RemoteSimBehaviour::Mode answerMode_ = RemoteSimBehaviour::Mode::Ok;
    std::function<void(bool)> activateDone_;
    int fetches_ = 0;
    // Unscaled seconds summed by beginFrame; answerAt_ is on this clock.
    double now_ = 0;
};

}  // namespace eng
