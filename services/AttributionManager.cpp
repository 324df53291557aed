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

}  // namespace

void AttributionManager::onCreate() {
    appToken = BuildSettings::of(world()).attributionToken;
}

void AttributionManager::onFirstFrame() {
    eng::AttributionConfig c;
    c.appToken = appToken;
    c.environment = eng::AttributionConfig::Environment::Production;
    c.logLevel = eng::AttributionConfig::LogLevel::Verbose;
    c.logCallback = [](const std::string& msg) { line(msg); };
    c.eventSuccess = [](const eng::AttributionEventSuccess& e) {
        line("Event tracked successfully!");
        line("Message: " + e.message);
        line("Timestamp: " + e.timestamp);
        line("Adid: " + e.adid);
        line("EventToken: " + e.eventToken);
        line("CallbackId: " + e.callbackId);
        line("JsonResponse: " + e.jsonResponse);
    };
    c.eventFailure = [](const eng::AttributionEventFailure& e) {
        line("Event tracking failed!");
        line("Message: " + e.message);
        line("Timestamp: " + e.timestamp);
        line("Adid: " + e.adid);
        line("EventToken: " + e.eventToken);
        line("CallbackId: " + e.callbackId);
        line("JsonResponse: " + e.jsonResponse);
        line("WillRetry: " + yesNo(e.willRetry));
    };
    c.sessionSuccess = [](const eng::AttributionSessionSuccess& e) {
        line("Session tracked successfully!");
        line("Message: " + e.message);
        line("Timestamp: " + e.timestamp);
        line("Adid: " + e.adid);
        line("JsonResponse: " + e.jsonResponse);
    };
    c.sessionFailure = [](const eng::AttributionSessionFailure& e) {
        line("Session tracking failed!");
        line("Message: " + e.message);
        line("Timestamp: " + e.timestamp);
        line("Adid: " + e.adid);
        line("JsonResponse: " + e.jsonResponse);
        line("WillRetry: " + yesNo(e.willRetry));
    };
    c.deferredDeeplink = [](const std::optional<std::string>& url) {
        line("Deferred deeplink reported!");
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
