#pragma once
#include <cstdint>
#include <vector>

#include "ui/UIControl.h"

class AnimRewards;

// Shown when a map other than the last is finished: a rewarded advertisement
// doubles every toy before the next map starts; declining starts it at once.
class WinUI : public UIControl {
    ENG_COMPONENT(WinUI)
public:
    std::vector<eng::Ref<eng::GameObject>> rewardsPre;  // multiplier highlights, one shown
    eng::Ref<AnimRewards> animRewards;

    void Rewards();
    void NoThanks();
    void ShowRewardsX2Coin();
    // Shows highlight `index` alone.
    void ShowLightRw(int32_t index);

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
};
