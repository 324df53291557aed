#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/World.h"

namespace eng {

struct AttributionEventSuccess {
    std::string message, timestamp, adid, eventToken, callbackId, jsonResponse;
};
struct AttributionEventFailure {
    std::string message, timestamp, adid, eventToken, callbackId, jsonResponse;
    bool willRetry = false;
};
struct AttributionSessionSuccess {
    std::string message, timestamp, adid, jsonResponse;
};
struct AttributionSessionFailure {
    std::string message, timestamp, adid, jsonResponse;
    bool willRetry = false;
};
struct AttributionInfo {
    std::string trackerName, trackerToken, network, campaign, adgroup, creative, clickLabel, adid;
};

struct AttributionConfig {
    enum class Environment { Sandbox, Production };
    enum class LogLevel { Verbose, Debug, Info, Warn, Error, Suppress };
    std::string appToken;
    Environment environment = Environment::Sandbox;
    LogLevel logLevel = LogLevel::Info;
    std::function<void(const std::string&)> logCallback;
    std::function<void(const AttributionEventSuccess&)> eventSuccess;
    std::function<void(const AttributionEventFailure&)> eventFailure;
    std::function<void(const AttributionSessionSuccess&)> sessionSuccess;
    std::function<void(const AttributionSessionFailure&)> sessionFailure;
    std::function<void(const std::optional<std::string>& url)> deferredDeeplink;
    std::function<void(const AttributionInfo&)> attributionChanged;
};

// One advertisement impression's revenue, as the attribution service records it.
struct AdRevenueRecord {
    std::string source;  // which mediation service reported it
    double revenue = 0;
    std::string currency;
    std::string adRevenueNetwork, adRevenueUnit, adRevenuePlacement;
};

// The attribution service: started once with the app's token; records
// advertisement revenue. Callbacks run on the main thread at the start of a
// later frame.
class Attribution : public EngineSystem {
public:
    static Attribution& of(World& world);
    // The source name of the mediation service this game uses.
    static constexpr const char* kSourceMediation = "mediation_sim";

    virtual void start(AttributionConfig config) = 0;
    virtual bool started() const = 0;
    virtual void trackAdRevenue(const AdRevenueRecord& record) = 0;
};

}  // namespace eng
