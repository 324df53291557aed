#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/World.h"

namespace eng {

// One parameter of an analytics event: a name with a string or a double.
struct AnalyticsParam {
    std::string name;
    std::variant<std::string, double> value;

    static AnalyticsParam text(std::string n, std::string v) { return {std::move(n), std::move(v)}; }
    static AnalyticsParam number(std::string n, double v) { return {std::move(n), v}; }
    bool isText() const { return std::holds_alternative<std::string>(value); }
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParam> params;  // in the order given
    double gameTime = 0;                 // world time when logged
    uint64_t frame = 0;
};

// The analytics service as the game sees it: log an event by name, with or
// without parameters. This local backend keeps the events in memory (the
// latest kMaxKept) and appends each one as a JSON line to a file when a path
// is set. By default the file sits beside the preference store
// ("analytics.jsonl"); a world whose store is memory only writes no file.
class Analytics : public EngineSystem {
public:
    explicit Analytics(World& world);

    // The world's analytics, created with the defaults on first use.
    static Analytics& of(World& world);

    void logEvent(std::string_view name);
    void logEvent(std::string_view name, std::vector<AnalyticsParam> params);

    // The service's platform dependencies: checked (and repaired where it
    // can) in the background; `done` runs at the start of a later frame.
    enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };
    void checkAndFixDependencies(std::function<void(DependencyStatus)> done);
    // What the local backend reports to that check.
    DependencyStatus reportedDependencies = DependencyStatus::Available;
    static const char* dependencyStatusName(DependencyStatus s);
    void beginFrame(World& world) override;

    // Collection switch of the service: while off, events are dropped.
    void setCollectionEnabled(bool on) { collecting_ = on; }
    bool collectionEnabled() const { return collecting_; }

    // Empty: memory only.
    void setLogPath(std::string path);
    const std::string& logPath() const { return path_; }

    const std::deque<AnalyticsEvent>& events() const { return events_; }
    // Events with this name kept in memory.
    int count(std::string_view name) const;
    void clear() { events_.clear(); }

    static constexpr size_t kMaxKept = 10000;
    // One event as its JSON line (no newline): {"event":..,"params":{..},"time":..}.
    static std::string toJsonLine(const AnalyticsEvent& e);

private:
    void append(const AnalyticsEvent& e);
    World& world_;
    std::deque<AnalyticsEvent> events_;
    std::string path_;
    bool collecting_ = true;
    bool writeFailedReported_ = false;
    std::function<void(DependencyStatus)> dependencyDone_;
};

}  // namespace eng
