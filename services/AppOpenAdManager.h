#pragma once
#include <memory>
#include <string>

#include "platform/Component.h"

namespace eng {
class AppOpenAd;
enum class AppState : int32_t;
}  // namespace eng

// Loads one app-open advertisement and shows it when asked (the game
// controller's first frame, the debug key L); a new one is requested after
// each showing.
class AppOpenAdManager : public eng::Component {
    ENG_COMPONENT(AppOpenAdManager)
public:
    static inline eng::Ref<AppOpenAdManager> ins;

    std::string appOpenAdUnitID;  // from the settings
    std::shared_ptr<eng::AppOpenAd> appOpenAd;
    bool isShowingAd = false;

    void LoadAd();
    void ShowAppOpenAds();
    void OnAppStateChanged(eng::AppState state);

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

private:
    int appStateSub_ = 0;
};
