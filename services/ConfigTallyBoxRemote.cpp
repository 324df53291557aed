/*
 * Gets the interval between advertisements from the remote configuration and hands it to
 * ManagerAds. With a network, onFirstFrame schedules DelayGetData, which leads through
 * FetchDataAsync to FetchComplete; a successful fetch is activated and then ShowData passes the
 * value on. Without a network the fixed offline interval is set at once. On a failed or pending
 * fetch ManagerAds keeps the interval it has.
 */
#include "services/ConfigTallyBoxRemote.h"

#include <cstdio>

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "services/ManagerAds.h"

ENG_REGISTER_COMPONENT(ConfigTallyBoxRemote);

void ConfigTallyBoxRemote::methods(eng::MethodVisitor& m) {
    m("DelayGetData", this, &ConfigTallyBoxRemote::DelayGetData);
    m("FetchDataAsync", this, &ConfigTallyBoxRemote::FetchDataAsync);
    m("ShowData", this, &ConfigTallyBoxRemote::ShowData);
}

void ConfigTallyBoxRemote::onFirstFrame() {
    if (world().networkReachable()) {
        callLater(2, [this] { DelayGetData(); });
        return;
    }
    eng::Log::debug("Error. Check internet connection!");
    if (ManagerAds* ads = ManagerAds::ins.get()) ads->SetTimeShowAds(kOfflineInterval);
}

void ConfigTallyBoxRemote::DelayGetData() {
    FetchDataAsync();
}

void ConfigTallyBoxRemote::FetchDataAsync() {
    eng::Log::debug("Fetching data...");
    eng::Ref<ConfigTallyBoxRemote> self = this;
    eng::RemoteConfig::of(world()).fetch(0, [self](eng::RemoteConfig::TaskOutcome outcome) {
        // The answer may come after the component is destroyed; the reference is then empty and
        // the result is dropped.
        if (ConfigTallyBoxRemote* c = self.get()) c->FetchComplete(outcome);
    });
}

void ConfigTallyBoxRemote::FetchComplete(eng::RemoteConfig::TaskOutcome outcome) {
    eng::RemoteConfig& rc = eng::RemoteConfig::of(world());
    const eng::RemoteConfig::FetchInfo info = rc.info();
    eng::Ref<ConfigTallyBoxRemote> self = this;
    char buf[64];
    // The service's stored status decides what is done, while the outcome passed in is just logged
    // by the second switch. One fetch therefore usually writes a line from each.
    switch (info.lastFetchStatus) {
        case eng::RemoteConfig::LastFetchStatus::Success:
            // The interval is read once the fetched values are active: read
            // earlier, a first run would get no value and stop the pacing.
            rc.activate([self, t = info.fetchTime](bool) {
                char b[64];
                std::snprintf(b, sizeof b, "%.3f", t);
                eng::Log::debug(std::string("Remote data loaded and ready (last fetch time ") + b + ").");
                if (ConfigTallyBoxRemote* c = self.get()) c->ShowData();
            });
            break;
        case eng::RemoteConfig::LastFetchStatus::Failure:
            if (info.reason == eng::RemoteConfig::FailureReason::Throttled) {
                std::snprintf(buf, sizeof buf, "%.3f", info.throttledEndTime);
                eng::Log::debug(std::string("Fetch throttled until ") + buf);
            } else {
                eng::Log::debug("Fetch failed for unknown reason");
            }
            break;
        case eng::RemoteConfig::LastFetchStatus::Pending:
            eng::Log::debug("Latest Fetch call still pending.");
            break;
    }
    switch (outcome) {
        case eng::RemoteConfig::TaskOutcome::Canceled:
            eng::Log::debug("Fetch canceled.");
            break;
        case eng::RemoteConfig::TaskOutcome::Faulted:
            eng::Log::debug("Fetch encountered an error.");
            break;
        case eng::RemoteConfig::TaskOutcome::Completed:
            eng::Log::debug("Fetch completed successfully!");
            break;
    }
}

void ConfigTallyBoxRemote::ShowData() {
    const int64_t v = eng::RemoteConfig::of(world()).getLong(kTimeShowAds);
    eng::Log::debug("Time_Show_Ads: " + std::to_string(v));
    // SetTimeShowAds refuses 0 and negative values, so a remote value of 0 leaves the current
    // interval in force, while 45 becomes 45 s.
    if (ManagerAds* ads = ManagerAds::ins.get()) ads->SetTimeShowAds(static_cast<float>(v));
}
