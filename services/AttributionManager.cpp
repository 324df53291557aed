/*
 * Configures and starts the attribution service, then turns what it reports into debug log lines.
 * onCreate reads the token from the build settings and onFirstFrame puts it into a config together
 * with the callbacks, so the token must be in place by then. The callbacks capture nothing and so
 * do not depend on the component staying alive.
 */
#include "services/AttributionManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/attribution/Attribution.h"
#include "services/BuildSettings.h"

ENG_REGISTER_COMPONENT(AttributionManager);

namespace {

void line(const std::string& s) {
    eng::Log::debug(s);
}
std::string yesNo(bool b) {
    return b ? "true" : "false";
}

// Every report the attribution service sends back has these lines; an
// event's adds its token and callback, a failure's whether it is retried.
template <class Report>
void logReport(const char* heading, const Report& r) {
    line(heading);
    line("Message: " + r.message);
    line("Timestamp: " + r.timestamp);
    line("Adid: " + r.adid);
    // Decided at compile time from the fields of Report: an event report has eventToken and gets
    // both lines, while for a session report the block is dropped, so one template serves all four
    // report types.
    if constexpr (requires { r.eventToken; }) {
        line("EventToken: " + r.eventToken);
        line("CallbackId: " + r.callbackId);
    }
    line("JsonResponse: " + r.jsonResponse);
    if constexpr (requires { r.willRetry; }) line("WillRetry: " + yesNo(r.willRetry));
}

}  // namespace

void AttributionManager::onCreate() {
    // The token stays empty when the settings are absent or do not check out; start is still
    // called with it.
    appToken = BuildSettings::of(world()).attributionToken;
}

void AttributionManager::onFirstFrame() {
    eng::AttributionConfig c;
    c.appToken = appToken;
    c.environment = eng::AttributionConfig::Environment::Production;
    c.logLevel = eng::AttributionConfig::LogLevel::Verbose;
    c.logCallback = [](const std::string& msg) { line(msg); };
    c.eventSuccess = [](const eng::AttributionEventSuccess& e) { logReport("Event tracked successfully!", e); };
    c.eventFailure = [](const eng::AttributionEventFailure& e) { logReport("Event tracking failed!", e); };
    c.sessionSuccess = [](const eng::AttributionSessionSuccess& e) { logReport("Session tracked successfully!", e); };
    c.sessionFailure = [](const eng::AttributionSessionFailure& e) { logReport("Session tracking failed!", e); };
    c.deferredDeeplink = [](const std::optional<std::string>& url) {
        line("Deferred deeplink reported!");
        // An absent URL is logged differently from an empty one, and the optional must not be
        // dereferenced when it holds nothing.
        line(url ? "Deeplink URL: " + *url : std::string("Deeplink URL is null!"));
    };
    c.attributionChanged = [](const eng::AttributionInfo& a) {
        line("Attribution changed!");
        line("Tracker name: " + a.trackerName);
        line("Tracker token: " + a.trackerToken);
        line("Network: " + a.network);
        line("Campaign: " + a.campaign);
        line("Adgroup: " + a.adgroup);
        line("Creative: " + a.creative);
        line("Click label: " + a.clickLabel);
        line("ADID: " + a.adid);
    };
    eng::Attribution::of(world()).start(std::move(c));
}
