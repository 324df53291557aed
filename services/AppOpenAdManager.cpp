/*
 * Keeps one app-open advertisement ready and shows it on request. onCreate takes the ad unit from
 * the settings; onFirstFrame starts the service, asks for the first advertisement and subscribes
 * to app-state changes, which are just logged. LoadAd fills appOpenAd when the service answers;
 * ShowAppOpenAds uses it up, and the dismissal or failure callback drops it and calls LoadAd
 * again. isShowingAd covers the time in between. Callbacks that need the component hold an
 * eng::Ref, so one arriving after it is gone does nothing.
 */
#include "services/AppOpenAdManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ads/AppOpenAds.h"
#include "services/BuildSettings.h"
#include "services/ManagerAds.h"

ENG_REGISTER_COMPONENT(AppOpenAdManager);

void AppOpenAdManager::fields(eng::FieldVisitor& f) {
    f("appOpenAdUnitID", appOpenAdUnitID);
    f("isShowingAd", isShowingAd);
}

void AppOpenAdManager::methods(eng::MethodVisitor& m) {
    m("LoadAd", this, &AppOpenAdManager::LoadAd);
    m("ShowAppOpenAds", this, &AppOpenAdManager::ShowAppOpenAds);
}

void AppOpenAdManager::onCreate() {
    ins = this;
    appOpenAdUnitID = BuildSettings::of(world()).appOpenAdUnitID;
}

void AppOpenAdManager::onDestroy() {
    // An id of 0 means onFirstFrame has not subscribed yet, so there is nothing to undo. The
    // service is looked up as a pointer because it may be absent from the world by now.
    if (eng::AppOpenAds* s = world().system<eng::AppOpenAds>(); s && appStateSub_) s->unsubscribeAppState(appStateSub_);
    // Another instance may have taken over ins in its own onCreate; resetting it then would hide
    // the live one.
    if (ins.get() == this) ins.reset();
}

void AppOpenAdManager::onFirstFrame() {
    eng::AppOpenAds& s = eng::AppOpenAds::of(world());
    s.initialize([] {});
    LoadAd();
    eng::Ref<AppOpenAdManager> self = this;
    appStateSub_ = s.subscribeAppState([self](eng::AppState st) {
        if (AppOpenAdManager* m = self.get()) m->OnAppStateChanged(st);
    });
}

void AppOpenAdManager::onFrame() {
    if (world().input().getKeyDown(eng::Key::L)) ShowAppOpenAds();
}

void AppOpenAdManager::LoadAd() {
    eng::Ref<AppOpenAdManager> self = this;
    eng::AppOpenAds::of(world()).load(appOpenAdUnitID, eng::ScreenOrientation::Portrait,
                                      [self](std::shared_ptr<eng::AppOpenAd> ad, const std::string& error) {
                                          AppOpenAdManager* m = self.get();
                                          if (!m) return;
                                          if (!ad) {
                                              eng::Log::debug("Failed to load the ad. (reason: " + error + ")");
                                              return;
                                          }
                                          m->appOpenAd = std::move(ad);
                                      });
}

void AppOpenAdManager::ShowAppOpenAds() {
    if (!appOpenAd || isShowingAd) return;
    // A build with advertisements off shows none, the debug key included.
    if (ManagerAds* ads = ManagerAds::ins.get(); ads && ads->checkNotShowAds) return;
    eng::Ref<AppOpenAdManager> self = this;
    eng::AppOpenAd& ad = *appOpenAd;
    ad.onDismissed = [self] {
        AppOpenAdManager* m = self.get();
        if (!m) return;
        eng::Log::debug("Closed app open ad");
        // The shown advertisement is spent. It and the flag are cleared before LoadAd, so an
        // answer delivered during that call is not wiped afterwards.
        m->appOpenAd = nullptr;
        m->isShowingAd = false;
        m->LoadAd();
    };
    ad.onFailedToPresent = [self](const std::string& error) {
        AppOpenAdManager* m = self.get();
        if (!m) return;
        eng::Log::debug("Failed to present the ad (reason: " + error + ")");
        m->appOpenAd = nullptr;
        // ShowAppOpenAds set the flag before the service had answered, so a failed showing has to
        // clear it, or later requests would be refused.
        m->isShowingAd = false;
        m->LoadAd();
    };
    ad.onPresented = [self] {
        AppOpenAdManager* m = self.get();
        if (!m) return;
        eng::Log::debug("Displayed app open ad");
        m->isShowingAd = true;
    };
    ad.onImpressionRecorded = [] { eng::Log::debug("Recorded ad impression"); };
    ad.onPaid = [](const std::string& currency, int64_t micros) {
        eng::Log::debug("Received paid event. (currency: " + currency + ", value: " + std::to_string(micros));
    };
    // Shown at once, so a second key press before the service says it is up
    // cannot show the same advertisement twice.
    isShowingAd = true;
    ad.show();
}

void AppOpenAdManager::OnAppStateChanged(eng::AppState state) {
    eng::Log::debug(std::string("App State is ") + eng::appStateName(state));
}
