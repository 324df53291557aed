#pragma once
#include <cstdint>
#include <vector>

#include "core/ChapterRecords.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

class PlayerMovement;
class MapController;
class SetCamControl;
namespace eng {
class CameraBrain;
class LedTvFilter;
class NightVisionFilter;
}  // namespace eng

// Runs the play of one map at a time: starts a map from its chapter-table row
// with a fresh player and drone, revives the player at a checkpoint, switches
// control between player and drone, and runs the two timers that offer the
// item-reward popup.
class GameController : public eng::Component {
    ENG_COMPONENT(GameController)
public:
    static inline eng::Ref<GameController> ins;

    std::vector<TheNumberOfItems> theNumberOfItems;
    std::vector<NumberKey> numberKeys;
    std::vector<ItemFutile> itemFutiles;
    eng::TemplateRef playerPrefab;
    eng::TemplateRef dronePrefab;
    eng::Ref<PlayerMovement> playerMovement;
    // The drone instance (its root), flown by its DroneMovement.
    eng::Ref<eng::GameObject> droneObject;
    eng::Ref<MapController> mapController;
    eng::Ref<eng::GameObject> droneControl;
    eng::Ref<eng::CameraBrain> cameraBlend;
    eng::Ref<eng::LedTvFilter> tvLedFilter;
    eng::Ref<eng::NightVisionFilter> nightVisionFilter;
    float speedPlayer = 15;
    float timeShowRewards = 30;
    int32_t numLevel = 0;
    int32_t numberMissions = 0;
    int32_t numberConditions = 0;
    int32_t vtSpawnAgain = 0;
    bool inGame = false;
    bool loseGame = false;
    bool showRewards = false;
    bool moveDrone = false;

    void PlayGame();
    void PlayChapter(int32_t idChapter);
    void PlayAgain();
    void UpdateLevel();
    void UpdateLevelChapter(int32_t idChapter);
    void SetCamPlayer();
    void ChangeDrone();
    void TimeShowPoupRewards(int32_t numMiss, int32_t numCon);
    void TimeShowPoupRewardsBox(int32_t numMiss, int32_t numCon);

    eng::Routine IeTimeShowPoupRewards();
    eng::Routine IeTimeShowPoupRewardsBox();

    // The player's look component, or nullptr.
    SetCamControl* playerCam() const;
    // How many times the reward timers asked for the item-reward popup.
    int32_t rewardPopupRequests() const { return rewardPopupRequests_; }

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onDestroy() override;

private:
    // Steps shared by PlayGame and PlayChapter for map `index`.
    void startMap(int32_t index, bool fromLevel);
    void dropPlayerAndDrone();
    eng::GameObject* spawnPlayer(const eng::Vec3& at);
    void spawnDrone();
    void showItemRewards();
    int32_t rewardPopupRequests_ = 0;
};
