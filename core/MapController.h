#pragma once
#include <cstdint>
#include <vector>

#include "core/ChapterRecords.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TweenSystem.h"

// On the root of every map template: the map's directory of designer-placed
// anchors, and the map-level sequences (the opening intro and its skip, the
// colour puzzle's completion, the partial resets after a revive).
class MapController : public eng::Component {
    ENG_COMPONENT(MapController)
public:
    // The controller of the map instance created last.
    static inline eng::Ref<MapController> ins;

    eng::TemplateRef birdsPrefabs;
    // The map's chasing monster (its object); on the first map the bird monster.
    eng::Ref<eng::GameObject> enemyController;
    eng::Ref<eng::Transform> parentBirds;
    std::vector<MiniGame> miniGames;
    std::vector<ItemCondition> itemCondition;
    std::vector<eng::Ref<eng::Transform>> pointMoveAI;
    std::vector<eng::Ref<eng::Transform>> pointSpawnDrone;
    int32_t locationTeleport = 0;
    std::vector<SpawnAgain> spawnAgains;
    eng::Ref<eng::Transform> spawnPlayer;
    eng::Ref<eng::Transform> posDrone;
    eng::Ref<eng::Transform> endPlayer;
    eng::Ref<eng::GameObject> objEndGame;
    int32_t toysMax = 0;
    eng::Ref<eng::GameObject> toys;  // the toy sign (carries a text), or none
    int32_t numberSword = 0;
    bool checkKeyCard = false;
    std::vector<eng::Ref<eng::GameObject>> imgChangeColorPre;
    eng::Ref<eng::GameObject> changeTextMap2;
    bool miniGameTrue = false;
    eng::Ref<eng::Transform> childPlayer;
    eng::Ref<eng::GameObject> oldPlayer;
    std::vector<eng::Ref<eng::GameObject>> camIntro;      // five
    std::vector<eng::Ref<eng::Transform>> posMoveIntro;   // three
    eng::Ref<eng::Transform> posMoveOldIntro;
    std::vector<eng::Ref<eng::Transform>> doorIntro;      // left, right
    std::vector<eng::Ref<eng::GameObject>> setActiveTrueObj;
    std::vector<eng::Ref<eng::GameObject>> removeObj;

    // How far each intro door slides, local x.
    static constexpr float kDoorSlide = 0.035f;

    void IntroGame();
    void NextIntro();
    void ChangeColorMap1(int32_t sttMiniGame);
    void MovePosition(int32_t sttMi);
    void MoveRotation(int32_t sttMi);
    void ResetMap1();
    void ResetMap2();
    void ResetMap3();

    eng::Routine IEIntroGame();

    // The camera system's default blend time as the intro last set it.
    float introBlendTime() const { return blendTime_; }

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void setBlendTime(float seconds);
    void showCam(size_t i, bool on);
    void showPlayer(bool on);
    void setIntroPicture(const eng::Color& c);
    void showIntroText(bool on);
    // Each returns the tween that ends with its step, so the intro can await
    // it; a missing rig part still takes the step's time.
    eng::Tween fadeIntroPicture(const eng::Color& to, double seconds);
    eng::Tween slideDoors(float apart, double delay = 0);
    eng::Tween walkChild(size_t target, double seconds);
    void turnChild(float yaw);
    void finishIntro();
    const MiniGame* miniGame(int32_t i) const;

    eng::Vec3 doorsShut_[2] = {eng::Vec3(0), eng::Vec3(0)};  // where the intro found its doors
    float blendTime_ = 0;
};
