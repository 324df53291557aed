#pragma once
#include "platform/Component.h"
#include "platform/analytics/RemoteConfig.h"

// Fetches the remote configuration 2 s after start and gives its interval
// ("Time_Show_Ads") to the advertisement manager. Without a network the
// interval is 60 s and nothing is fetched.
class ConfigTallyBoxRemote : public eng::Component {
    ENG_COMPONENT(ConfigTallyBoxRemote)
public:
    static constexpr const char* kTimeShowAds = "Time_Show_Ads";
    static constexpr float kOfflineInterval = 60;

    void DelayGetData();
    void FetchDataAsync();
    void FetchComplete(eng::RemoteConfig::TaskOutcome outcome);
    void ShowData();

    void methods(eng::MethodVisitor& m) override;
    void onFirstFrame() override;
};
