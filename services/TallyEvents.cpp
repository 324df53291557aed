#include "services/TallyEvents.h"

#include "core/PreConsts.h"
#include "core/Prefs.h"
#include "platform/Log.h"
#include "platform/ads/AdMediation.h"
#include "platform/analytics/Analytics.h"

namespace {
const char* const kToyEvents[] = {PreConsts::TB_PICKUP_TOY1_MAP1, PreConsts::TB_PICKUP_TOY2_MAP1,
                                  PreConsts::TB_PICKUP_TOY3_MAP1, PreConsts::TB_PICKUP_TOY4_MAP1,
                                  PreConsts::TB_PICKUP_TOY5_MAP1};
}  // namespace

std::string TallyEvents::PickUpToyName(int32_t toyId) {
    return toyId >= 0 && toyId < 5 ? kToyEvents[toyId] : "";
}

void TallyEvents::LogInGameOpened(eng::World& w, int32_t n) {
    eng::Analytics& a = eng::Analytics::of(w);
    const int32_t started = Prefs::LEVEL_START;
    if (n == started && started <= 2) {
        Prefs::LEVEL_START = started + 1;
        a.logEvent(StartLevelName(started + 1));
    }
    a.logEvent(PlayLevelName(n));
}

void TallyEvents::LogLoseScreen(eng::World& w, int32_t n) {
    eng::Analytics::of(w).logEvent(LoseLevelName(n));
}

void TallyEvents::LogWinScreen(eng::World& w, int32_t n) {
    eng::Analytics::of(w).logEvent(WinLevelName(n));
}

void TallyEvents::logOnce(eng::World& w, const char* name) {
    const PrefInt flag(name);
    if (flag != 0) return;
    eng::Log::debug(name);
    eng::Analytics::of(w).logEvent(name);
    flag = 1;
}

void TallyEvents::LogToyCollected(eng::World& w, int32_t toyId) {
    if (toyId < 0 || toyId >= 5 || Prefs::LEVEL != 0) return;
    logOnce(w, kToyEvents[toyId]);
}

void TallyEvents::LogKeyPickedUp(eng::World& w) {
    if (Prefs::TUTORIAL != 0) return;
    logOnce(w, PreConsts::TB_CLICK_KEY_TUTORIALS);
}

void TallyEvents::LogInterstitialShown(eng::World& w) {
    eng::Analytics::of(w).logEvent(PreConsts::TB_INTER_AD_SHOW);
}

void TallyEvents::LogRewardedShown(eng::World& w) {
    eng::Analytics::of(w).logEvent(PreConsts::TB_VIDEO_REWARD_AD_SHOW);
}

bool TallyEvents::LogAdImpression(eng::World& w, const std::string& platform, const eng::ImpressionData& d) {
    if (!d.revenue) return false;
    eng::Analytics::of(w).logEvent(AD_IMPRESSION, {
                                                      eng::AnalyticsParam::text("ad_platform", platform),
                                                      eng::AnalyticsParam::text("ad_source", d.adNetwork),
                                                      eng::AnalyticsParam::text("ad_unit_name", d.adUnit),
                                                      eng::AnalyticsParam::text("ad_format", d.instanceName),
                                                      eng::AnalyticsParam::text("currency", "USD"),
                                                      eng::AnalyticsParam::number("value", *d.revenue),
                                                  });
    return true;
}
