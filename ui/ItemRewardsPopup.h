#pragma once
#include <cstdint>
#include <vector>

#include "ui/UIControl.h"

// The offer the reward timers open during play: a rewarded advertisement
// hands over one mission item not found yet, or, for the colour mission,
// swaps the map's two pictures.
class ItemRewardsPopup : public UIControl {
    ENG_COMPONENT(ItemRewardsPopup)
public:
    std::vector<eng::Ref<eng::GameObject>> imgMissions;  // picture per mission index
    int32_t numMissions = 0;
    int32_t numConditions = 0;

    void RewardsItem();
    void NoThanks();
    void ShowRewardsItem();
    void HideAndDisplay(bool stage);

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;
};
