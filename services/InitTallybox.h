#pragma once
#include "platform/Component.h"

// Brings up the analytics service (dependency check, then collection on) and
// the social-network service (initialise, report the app's activation, and
// stop game time while the service's own screen covers the game).
class InitTallybox : public eng::Component {
    ENG_COMPONENT(InitTallybox)
public:
    void InitCallback();
    void OnHideUnity(bool isGameShown);
    void onCreate() override;
};
