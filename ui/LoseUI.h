#pragma once
#include "ui/UIControl.h"

// Shown when the player is caught: a rewarded advertisement revives the
// player at the current checkpoint of the same map; declining goes home and
// drops the map.
class LoseUI : public UIControl {
    ENG_COMPONENT(LoseUI)
public:
    void Revive();
    void NoThanks();
    void ShowRewardsRevive();

    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
};
