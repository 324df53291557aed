#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/UIControl.h"

namespace eng {
class Image;
class Text;
class Sprite;
class FloatingJoystick;
}  // namespace eng
class FixedTouchField;

// The screen shown while a map is played: controls, the mission and key
// counters, the toy row, the flying pick-up icon, messages and the first
// map's hint. Enabling it prepares a map for play; disabling it removes the
// player and the drone.
class GamePlayUI : public UIControl {
    ENG_COMPONENT(GamePlayUI)
public:
    // ---- display ----
    std::vector<eng::AssetRef<eng::Sprite>> imgItems;  // icon per item type
    eng::Ref<eng::GameObject> itemPickUpRight;
    eng::Ref<eng::Image> imgItemPickupRight;
    eng::Ref<eng::Text> textItemPickupRight;
    eng::Ref<eng::Image> imgKeyPickupRight;
    eng::Ref<eng::Text> textKeyPickupRight;
    std::vector<eng::Ref<eng::Image>> itemFutile;
    std::vector<eng::AssetRef<eng::Sprite>> imgItemFutile;
    std::vector<eng::Ref<eng::Text>> txtItemFutile;
    std::vector<eng::Ref<eng::Transform>> posItemFutile;
    eng::Ref<eng::Image> itemFly;
    eng::Ref<eng::Image> itemPickupUI;
    eng::Ref<eng::Transform> flyKey;
    eng::Ref<eng::Transform> flyItem;
    std::vector<eng::Ref<eng::GameObject>> UIGame;
    eng::Ref<eng::GameObject> uIEndGame;
    eng::Ref<eng::GameObject> panelTextConditions;
    eng::Ref<eng::Text> textConditions;
    eng::Ref<eng::GameObject> popupTutorials;
    eng::Ref<eng::GameObject> popupTutorialUse;
    eng::Ref<eng::GameObject> paperMap1;
    eng::Ref<eng::GameObject> conditionsMap3;
    eng::Ref<eng::GameObject> selection;
    eng::Ref<eng::GameObject> panelNotClick;
    eng::Ref<eng::GameObject> panelMain;
    eng::Ref<eng::FloatingJoystick> floatingJoystick;
    eng::Ref<FixedTouchField> fixedTouchField;

    // ---- controls (their operations belong to the in-game controls) ----
    eng::Ref<eng::GameObject> btnUse;
    eng::Ref<eng::GameObject> btnJump;
    eng::Ref<eng::GameObject> btnChangeCamDrone;
    eng::Ref<eng::GameObject> btnTeleportDrone;
    eng::Ref<eng::GameObject> btnRewardSpeed;
    eng::Ref<eng::GameObject> panelSpeed;
    eng::Ref<eng::GameObject> adsInGame;
    eng::Ref<eng::Text> txtAdsInGame;

    // ---- state ----
    bool clickTutorial = false;
    bool checkActive = false;
    bool tutorialsPaper = false;

    // Counters of a newly started map (`value` = map index).
    void UpdateItemFirst(int32_t value);
    // Mission counter refresh 2 s after an item of type `value` was picked up.
    void UpdateItemRight(int32_t value);
    // Mission counter refresh at once (rewarded item), icon switch 0.1 s later.
    void UpdateItemRight0s(int32_t value);
    // Key counter refresh 2 s after a key pick-up.
    void UpdateKeyRight();
    // Flies the item's icon from the centre to the key or item counter.
    void ControlItemPickUp(int32_t numItem);
    // Flies the toy's icon into its slot, then shows the toy's count.
    void ControlItemFutileFly(int32_t numItem);
    void UpdateItemFutile(int32_t number);
    void UpdateTextConditionNone();
    // Shows `content`, then 5.3 s later `content2` unless it is empty (no second message).
    void UpdateTextSpeech(std::string content, std::string content2);
    void EndGame();
    void ShowSuggest();
    void HideShowSuggest();
    void HideTutorialsMap1();
    void HidePaperMap1();
    void HideConditionsMap3();
    void ActiveGamePlay();
    void Hide();
    // The play-start step: toy row and play controls.
    void PlayGame();
    // The warning before a paced interstitial: shown with the seconds left
    // ("00:03"), or hidden.
    void ShowAdsInGame(bool isShow, float time);

    // ---- the action buttons ----
    void PauseGame();
    void Jump();
    void ChangeDrone();
    // Puts the drone at the map's current drone point.
    void ChangeLocationDron();
    // Offers the drone from the second battery on.
    void SetActiveButtonDrone();
    // Twice the walking speed for 15 s, bought with a rewarded advertisement.
    void RewardsBoost();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    void UpdateItem(int32_t value);
    void setItemIcon(int32_t itemType);
    void shake(eng::Transform& t);
    void flyIcon(eng::Sprite* sprite, eng::Transform* landing, double moveTime, int32_t toyToCount);
    eng::Image* freeFlyIcon();
    void logLevelEvents();
    void hookFootsteps();
    eng::Routine ShowConditionRight();
    eng::Routine IeUpdateItemRight(int32_t value);
    eng::Routine IeUpdateItemRight0s(int32_t value);
    eng::Routine IeUpdateKeyRight();
    eng::Routine IeTextSpeech(std::string content, std::string content2);
    eng::Routine IeRewardSpeed();
    eng::Ref<eng::FloatingJoystick> footstepsOn_;
    // `itemFly` and the copies made of it for pick-ups that follow one
    // another faster than a flight lasts; an icon is free while hidden.
    std::vector<eng::Ref<eng::Image>> flyIcons_;
};
