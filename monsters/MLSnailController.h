#pragma once
#include "platform/Component.h"
#include "player/CameraShake.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

class CameraShake;
namespace eng {
class Animator;
class BoxCollider;
class CapsuleCollider;
class DestinationFollower;
class NavMeshAgent;
}  // namespace eng

// The snail: it crawls toward its goal in one-second steps, then stands and
// rolls its eyes. While it crawls its detection box is live and catches a
// player who moves sideways or is in the air inside it; standing still gets a
// player past. Caught, it lunges, the screen fades to black and the map is lost.
class MLSnailController : public eng::Component {
    ENG_COMPONENT(MLSnailController)
public:
    // The goal counts as reached within this, metres.
    static constexpr float kGoalReached = 1;

    eng::Ref<eng::DestinationFollower> targetFollower;
    eng::Ref<eng::NavMeshAgent> pathAgent;
    eng::Ref<eng::Animator> anim;
    eng::Ref<CameraShake> cameraShake;  // not used
    eng::Ref<eng::GameObject> camSnail;  // not used
    eng::Ref<eng::BoxCollider> boxColliderSnail;
    eng::Ref<eng::CapsuleCollider> capsuleCollider;
    eng::Ref<eng::Transform> targetFirst;
    eng::Ref<eng::Transform> targetFinal;
    float timeMove = 5;
    float timeRotationEyes = 3;
    bool checkTargetFinal = false;
    bool checkEndSnail = false;

    void CheckMoveEnd();
    void SetSnail();
    void IdleSnail();
    void AttackSnail();
    void MoveSnail();
    void IdleAndMoveSnail();
    void AnimAndSoundKill();
    eng::Routine IeMoveSnail();
    eng::Routine IeIdleAndMoveSnail();
    eng::Routine IeEndGame();

    // Whether a player moving by `move`, grounded or not, is seen by a live zone.
    static bool catches(const eng::Vec3& move, bool grounded) { return move.x != 0 || !grounded; }
    bool zoneLive() const;

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;
    void onTriggerStay(eng::Collider& other) override;

private:
    eng::Routine movingPhase();
    eng::Routine lookingPhase();
    void setZone(bool on);
    void setMoving(bool on);
    void setBools(bool eyes, bool run);
};
