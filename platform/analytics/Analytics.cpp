/*
 * Keeps logged events in a bounded queue and, when a path is set, appends each to a file of JSON
 * lines. logEvent does both before it returns; a dependency check is instead held until
 * beginFrame, which answers it with reportedDependencies. A failed write is not passed to the
 * caller, as the event is already in memory.
 */
#include "platform/analytics/Analytics.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace eng {

Analytics::Analytics(World& world) : world_(world) {
    const std::string& prefsPath = world.prefs().path();
    if (!prefsPath.empty()) {
        std::filesystem::path p(prefsPath);
        // A store at save/prefs.json gives save/analytics.jsonl.
        path_ = (p.parent_path() / "analytics.jsonl").string();
    }
}

Analytics& Analytics::of(World& world) {
    if (Analytics* a = world.system<Analytics>()) return *a;
    return *world.addSystem<Analytics>(world);
}

void Analytics::setLogPath(std::string path) {
    path_ = std::move(path);
    // A failure at the new path is worth a warning of its own.
    writeFailedReported_ = false;
}

void Analytics::logEvent(std::string_view name) { logEvent(name, {}); }

void Analytics::logEvent(std::string_view name, std::vector<AnalyticsParam> params) {
    if (!collecting_) return;
    // Oldest out first: with 10000 kept, the next event drops the front one. Lines already written
    // to the file stay there.
    if (events_.size() >= kMaxKept) events_.pop_front();
    events_.push_back({std::string(name), std::move(params), world_.time().time, world_.frameCount()});
    if (!path_.empty()) append(events_.back());
}

void Analytics::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // A second check before the next frame replaces the first, whose callback is then not called.
    dependencyDone_ = std::move(done);
}

const char* Analytics::dependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "?";
}

void Analytics::beginFrame(World&) {
    if (!dependencyDone_) return;
    auto fn = std::move(dependencyDone_);
    // Cleared before the call, so that `fn` may start another check, which a later frame answers.
    dependencyDone_ = nullptr;
    fn(reportedDependencies);
}

int Analytics::count(std::string_view name) const {
    int n = 0;
    for (auto& e : events_)
        if (e.name == name) ++n;
    return n;
}

std::string Analytics::toJsonLine(const AnalyticsEvent& e) {
    nlohmann::ordered_json j;
    j["event"] = e.name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (auto& p : e.params) {
        if (p.isText())
            params[p.name] = std::get<std::string>(p.value);
        else
            params[p.name] = std::get<double>(p.value);
    }
    j["params"] = std::move(params);
    j["time"] = e.gameTime;
    // Replace rather than throw on names that are not valid UTF-8.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Analytics::append(const AnalyticsEvent& e) {
    std::error_code ec;
    std::filesystem::path p(path_);
    // The error code is not looked at: without the directory fopen fails, and that is reported
    // below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Opened and closed for each event, so its line has left the program's buffer before play goes
    // on; append mode keeps earlier lines.
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    bool ok = f != nullptr;
    if (f) {
        std::string line = toJsonLine(e);
        line.push_back('\n');
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        // fclose flushes, so a full disk may show only here. It stands first in the condition so
        // that the file is closed even after a short write.
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok && !writeFailedReported_) {
        // Said once: the events stay in memory and play goes on.
        writeFailedReported_ = true;
        Log::warning(path_ + ": cannot append analytics events; keeping them in memory only");
    }
}

}  // namespace eng
