/*
 * Declares a simulated app-open service and the settings that steer it. It tracks one load and one
 * showing at a time, and callbacks wait in pending_ until beginFrame runs them.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AppOpenAds.h"
#include "platform/ads/SimulatedFill.h"

namespace eng {

class Settings;

struct AppOpenSimBehaviour {
    using Fill = SimulatedFill;
    Fill fill = Fill::After;
    // Seconds from a load to its answer, whether filled or failed.
    double fillSeconds = 1;
    bool presentFails = false;
    double showSeconds = 4;
    // When false, a showing whose time is up stays at 0 seconds left until userClose.
    bool autoClose = true;
    int64_t paidMicros = 4200;  // paid event per showing, millionths of a US dollar
    static bool read(const Settings& s, AppOpenSimBehaviour& out, std::string& error);
};

class SimulatedAppOpenAds : public AppOpenAds {
public:
    explicit SimulatedAppOpenAds(World&) {}
    AppOpenSimBehaviour behaviour;

    void initialize(std::function<void()> done) override;
    void load(const std::string& adUnit, ScreenOrientation orientation, LoadDone done) override;
    void show(AppOpenAd& ad) override;
    int subscribeAppState(std::function<void(AppState)> fn) override;
    void unsubscribeAppState(int id) override;
    const AdShowing* showing() const override { return showing_ ? &*showing_ : nullptr; }
    void userClose() override;
    void beginFrame(World& world) override;
    void appPaused(World& world, bool paused) override;

    // "request app-open", "loaded app-open", "show app-open", "closed app-open", ...
    const std::vector<std::string>& history() const { return history_; }
    const std::string& lastAdUnit() const { return lastAdUnit_; }

private:
    void later(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
    void close();
    // running_ is the batch being called, pending_ the one being filled for the next run.
    std::vector<std::function<void()>> pending_, running_;
    // Ids with their callbacks; an unsubscribed entry stays, with an empty function.
    std::vector<std::pair<int, std::function<void(AppState)>>> appState_;
    int nextSub_ = 1;
    bool loading_ = false;
    // Compared with now_, and meaningful only while loading_ is true.
    double answerAt_ = 0;
    LoadDone loadDone_;
    std::optional<AdShowing> showing_;
    std::function<void()> onDismissed_;
    std::string lastAdUnit_;
    std::vector<std::string> history_;
    uint64_t serial_ = 0;
    double now_ = 0;
};

}  // namespace eng
