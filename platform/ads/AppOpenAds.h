#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/World.h"
#include "platform/ads/AdMediation.h"

namespace eng {

class AppOpenAds;

enum class ScreenOrientation : int32_t { Portrait = 0, Landscape = 1 };
enum class AppState : int32_t { Foreground = 0, Background = 1 };
const char* appStateName(AppState s);

// One loaded app-open advertisement. Its handlers are called on the main
// thread at the start of a frame after what they report.
class AppOpenAd {
public:
    std::function<void()> onDismissed;
    std::function<void(const std::string& error)> onFailedToPresent;
    std::function<void()> onPresented;
    std::function<void()> onImpressionRecorded;
    std::function<void(const std::string& currency, int64_t valueMicros)> onPaid;

    explicit AppOpenAd(AppOpenAds& service) : service_(&service) {}
    void show();
    // Unique per loaded advertisement.
    uint64_t id = 0;

private:
    AppOpenAds* service_;
};

// The app-open advertisement service.
class AppOpenAds : public EngineSystem {
public:
    using LoadDone = std::function<void(std::shared_ptr<AppOpenAd> ad, const std::string& error)>;

    // The world's service; a simulated one with its default behaviour when none was installed.
    static AppOpenAds& of(World& world);

    virtual void initialize(std::function<void()> done) = 0;
    // `done` gets the advertisement, or nullptr and a reason.
    virtual void load(const std::string& adUnit, ScreenOrientation orientation, LoadDone done) = 0;
    virtual void show(AppOpenAd& ad) = 0;
    // App-state notifications (foreground, background).
    virtual int subscribeAppState(std::function<void(AppState)> fn) = 0;
    virtual void unsubscribeAppState(int id) = 0;

    // The full-screen showing, if any, for a presenter to draw; the user's close.
    virtual const AdShowing* showing() const = 0;
    virtual void userClose() = 0;
    int addPresentationListener(std::function<void()> fn);
    void removePresentationListener(int id);

protected:
    void presentationChanged();

private:
    std::vector<std::pair<int, std::function<void()>>> presenters_;
    int nextId_ = 1;
};

}  // namespace eng
