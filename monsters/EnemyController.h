#pragma once
#include <cstdint>
#include <vector>

#include "core/ChapterRecords.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

class CameraShake;
namespace eng {
class Animator;
class DestinationFollower;
class NavMeshAgent;
}  // namespace eng

// How a chasing monster picks where to go.
enum class MonsterName : int32_t { MOVE2POINT = 0, CHASE = 1, STANDSTILL = 2, NONE = 3 };
ENG_ENUM_NAMES(MonsterName, {"MOVE2POINT", 0}, {"CHASE", 1}, {"STANDSTILL", 2}, {"NONE", 3})

// Which creature it is; decides how its kill plays.
enum class MonsterType : int32_t { BIRDS = 0, REDMONSTER = 1, BLUEMONSTER = 2, TRASK = 3, MURROW = 4, NONE = 5 };
ENG_ENUM_NAMES(MonsterType, {"BIRDS", 0}, {"REDMONSTER", 1}, {"BLUEMONSTER", 2}, {"TRASK", 3}, {"MURROW", 4},
               {"NONE", 5})

// A monster that walks the navigation mesh: it patrols its points back and
// forth, chases the player or guards a point, and catches a player who comes
// close, playing its creature's kill before the lose screen. Distances are
// straight-line world distances to the player's root.
class EnemyController : public eng::Component {
    ENG_COMPONENT(EnemyController)
public:
    // Reach of the sighting, the catch and the waypoint rule, metres.
    static constexpr float kSightDistance = 10;
    static constexpr float kKillDistance = 5;
    static constexpr float kWaypointDistance = 2;
    static constexpr float kArriveDistance = 0.2f;
    // The monster stands on its target when their x differ by no more.
    static constexpr float kStandX = 0.1f;

    eng::Ref<eng::DestinationFollower> targetFollower;
    eng::Ref<CameraShake> cameraShake;
    eng::Ref<eng::NavMeshAgent> pathAgent;
    std::vector<eng::Ref<eng::Transform>> pointMove;  // [0]: the guard point
    std::vector<PointMove> pointMoves;                // patrol segments
    MonsterName monsterName = MonsterName::MOVE2POINT;
    MonsterType monsterType = MonsterType::NONE;
    eng::Ref<eng::Animator> anim;
    eng::Ref<eng::GameObject> camEnemy;
    eng::Ref<eng::GameObject> birdsNormal;
    eng::Ref<eng::GameObject> birdsAttack;
    int32_t indexMove = 0;
    bool canMove = false;
    bool reverseMove = false;
    bool movePlayer = false;
    bool isEndGame = false;
    int32_t indexCountMove = 0;

    void SetTargetStarGame();
    void ChangeTarget();
    void SetPosEnemy();
    void KillEndGame();
    eng::Routine IeWaitMovePath();
    eng::Routine IeEndGame();
    eng::Routine IeBirdKillSound();

    // The follower's target, or nullptr.
    eng::Transform* target() const;
    void setTarget(eng::Transform* t);
    // The point `index` of patrol segment `segment`, or nullptr (logged) when
    // the scene's patrol data does not hold it.
    eng::Transform* patrolPoint(int32_t segment, int32_t index) const;
    // Seconds from the kill to the lose screen for a creature.
    static double killSeconds(MonsterType type);

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;

private:
    void setRun(bool on);
    void playState(const char* state);
    eng::Transform* playerTransform() const;
};
