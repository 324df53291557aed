/*
 * Drives a monster from patrol, chase or guard duty to the kill that loses the game. Each physics
 * step ChangeTarget chooses the goal by monsterName and stores it in the DestinationFollower. Once
 * the player is within kKillDistance, KillEndGame halts both sides and starts IeEndGame, which
 * plays the attack for monsterType and then reports the loss. isEndGame keeps the kill from
 * starting again until onEnable clears it. SetPosEnemy is the way for other code to move the
 * monster to a patrol segment.
 */
#include "monsters/EnemyController.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/LoseEnding.h"
#include "core/MapController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "player/CameraShake.h"
#include "player/PlayerMovement.h"
#include "ui/ItemRewardsPopup.h"
#include "ui/PopupManager.h"

ENG_REGISTER_COMPONENT(EnemyController);

void EnemyController::fields(eng::FieldVisitor& f) {
    f("targetFollower", targetFollower);
    f("cameraShake", cameraShake);
    f("pathAgent", pathAgent);
    f("pointMove", pointMove);
    f("pointMoves", pointMoves);
    f("monsterName", monsterName);
    f("monsterType", monsterType);
    f("anim", anim);
    f("camEnemy", camEnemy);
    f("birdsNormal", birdsNormal);
    f("birdsAttack", birdsAttack);
    f("indexMove", indexMove);
    f("canMove", canMove);
    f("reverseMove", reverseMove);
    f("movePlayer", movePlayer);
    f("isEndGame", isEndGame);
    f("indexCountMove", indexCountMove);
}

void EnemyController::methods(eng::MethodVisitor& m) {
    m("SetTargetStarGame", this, &EnemyController::SetTargetStarGame);
    m("SetPosEnemy", this, &EnemyController::SetPosEnemy);
}

// The follower's target is the one record of the current goal. Without a follower this is null,
// and the distance checks against the goal are skipped.
eng::Transform* EnemyController::target() const {
    eng::DestinationFollower* f = targetFollower.get();
    return f ? f->target.get() : nullptr;
}

void EnemyController::setTarget(eng::Transform* t) {
    if (eng::DestinationFollower* f = targetFollower.get()) f->target = t;
}

// Null when there is no game controller or player; passing that to setTarget clears the goal.
eng::Transform* EnemyController::playerTransform() const {
    GameController* gc = GameController::ins.get();
    PlayerMovement* p = gc ? gc->playerMovement.get() : nullptr;
    return p ? &p->transform() : nullptr;
}

// A segment or index outside the lists logs an error and gives null instead of reading past the
// end. A slot that exists but holds no transform gives null with no log.
eng::Transform* EnemyController::patrolPoint(int32_t segment, int32_t index) const {
    if (segment < 0 || size_t(segment) >= pointMoves.size() || index < 0 ||
        size_t(index) >= pointMoves[size_t(segment)].point.size()) {
        eng::Log::error("EnemyController on \"" + gameObject().path() + "\": no patrol point " + std::to_string(index) +
                        " in pointMoves[" + std::to_string(segment) + "]");
        return nullptr;
    }
    return pointMoves[size_t(segment)].point[size_t(index)].get();
}

void EnemyController::setRun(bool on) {
    if (eng::Animator* a = anim.get()) a->setBool(PreConsts::ANIM_RUN, on);
}

void EnemyController::playState(const char* state) {
    if (eng::Animator* a = anim.get()) a->play(state);
}

// Clears the patrol counters and the kill flag, and turns the agent and follower back on after
// KillEndGame disabled them. The goal is not set here: that is left to SetTargetStarGame.
void EnemyController::onEnable() {
    reverseMove = false;
    isEndGame = false;
    indexCountMove = 0;
    indexMove = 0;
    if (eng::GameObject* cam = camEnemy.get()) cam->setActive(false);
    if (eng::NavMeshAgent* a = pathAgent.get()) a->setEnabled(true);
    if (eng::DestinationFollower* f = targetFollower.get()) f->setEnabled(true);
}

void EnemyController::onFirstFrame() { SetTargetStarGame(); }

void EnemyController::SetTargetStarGame() {
    switch (monsterName) {
        case MonsterName::MOVE2POINT: setTarget(patrolPoint(indexCountMove, indexMove)); break;
        case MonsterName::CHASE: setTarget(playerTransform()); break;
        // A guard is its own goal, so its distance to the goal is 0 and ChangeTarget treats it as
        // already at its post.
        case MonsterName::STANDSTILL: setTarget(&transform()); break;
        case MonsterName::NONE: break;
    }
}

void EnemyController::onPhysicsStep() {
    // Runs first because it can set or clear canMove, which the next lines read.
    ChangeTarget();
    if (canMove) {
        if (eng::NavMeshAgent* a = pathAgent.get()) a->isStopped = false;
        setRun(true);
    }
    eng::Transform* t = target();
    // Comes last so that it overrides the setRun(true) above when the goal is within kStandX along
    // world x.
    if (t && std::fabs(transform().position().x - t->position().x) <= kStandX) setRun(false);
}

void EnemyController::ChangeTarget() {
    eng::Transform* t = target();
    const eng::Vec3 self = transform().position();
    // Only the x distance counts here. The arrival branches below can clear canMove again in the
    // same step.
    if (t && std::fabs(self.x - t->position().x) >= kStandX) canMove = true;
    eng::Transform* player = playerTransform();
    // With no player the distance is infinite, so it passes no "close enough" test.
    const float toPlayer = player ? glm::distance(self, player->position()) : INFINITY;
    GameController* gc = GameController::ins.get();
    switch (monsterName) {
        case MonsterName::MOVE2POINT: {
            // While movePlayer is set, a patrolling monster neither advances its waypoint nor
            // looks for the player.
            if (movePlayer) return;
            if (t && glm::distance(self, t->position()) <= kWaypointDistance) {
                MapController* map = MapController::ins.get();
                // The bound comes from the map's list, not from this segment: 4 entries there give
                // a last index of 3.
                int32_t last = map ? int32_t(map->pointMoveAI.size()) - 1 : -1;
                if (last < 1) {
                    // The map's patrol bound is missing: walk the segment's own points.
                    last = indexCountMove >= 0 && size_t(indexCountMove) < pointMoves.size()
                               ? int32_t(pointMoves[size_t(indexCountMove)].point.size()) - 1
                               : 0;
                }
                int32_t step;
                // The ends set the direction and reverseMove keeps it in between. With last = 3
                // the index goes 0, 1, 2, 3, 2, 1, 0 and then up again.
                if (indexMove >= last) {
                    reverseMove = true;
                    step = -1;
                } else if (indexMove == 0) {
                    reverseMove = false;
                    step = 1;
                } else {
                    step = reverseMove ? -1 : 1;
                }
                indexMove += step;
                setTarget(patrolPoint(indexCountMove, indexMove));
                // With canMove off, onPhysicsStep does not restart the run this step; a later step
                // sets it again once the new goal is far enough along x.
                canMove = false;
                return;
            }
            // Sight is plain distance, with no test for walls or facing. The player then replaces
            // the waypoint as goal, and the kill also needs the game to be in play.
            if (player && toPlayer <= kSightDistance && !isEndGame) {
                setTarget(player);
                if (toPlayer <= kKillDistance && gc && gc->inGame) KillEndGame();
            }
            break;
        }
        case MonsterName::CHASE:
            // Set anew each step, so a player object that has been replaced is followed too.
            setTarget(player);
            if (player && toPlayer <= kKillDistance && !isEndGame) KillEndGame();
            break;
        case MonsterName::STANDSTILL:
            if (player && toPlayer <= kKillDistance && !isEndGame) KillEndGame();
            // Reaching the post ends the run and starts the attack animation, whether or not the
            // player is near; the kill is decided by the test above.
            if (t && glm::distance(self, t->position()) <= kArriveDistance) {
                canMove = false;
                setRun(false);
                // A guard on its post asks for the attack every step: let it
                // play through instead of starting over each time.
                if (eng::Animator* a = anim.get())
                    if (a->currentState() != PreConsts::ANIM_ATTACK) a->play(PreConsts::ANIM_ATTACK);
            }
            break;
        case MonsterName::NONE: break;
    }
}

// Does not test isEndGame itself: callers must do so, or the end routine would start twice.
void EnemyController::KillEndGame() {
    GameController* gc = GameController::ins.get();
    if (gc) gc->loseGame = true;
    // The item-reward offer must not stay over the kill.
    if (PopupManager* pm = PopupManager::ins.get())
        if (ItemRewardsPopup* p = pm->itemRewardsPopup.get()) p->HideAndDisplay(false);
    if (eng::GameObject* cam = camEnemy.get()) cam->setActive(true);
    // Both go off so that the monster stops steering while the kill animations play.
    if (eng::NavMeshAgent* a = pathAgent.get()) a->setEnabled(false);
    if (eng::DestinationFollower* f = targetFollower.get()) f->setEnabled(false);
    if (gc) {
        gc->inGame = false;
        if (PlayerMovement* p = gc->playerMovement.get()) p->speed = 0;
    }
    setRun(false);
    startRoutine(IeEndGame());
    movePlayer = false;
    isEndGame = true;
    // Of the birds, both patrolling and chasing ones play the attack sound, but only chasing ones
    // swap the normal flock object for the attacking one.
    if (monsterType == MonsterType::BIRDS) {
        if (monsterName == MonsterName::MOVE2POINT || monsterName == MonsterName::CHASE) startRoutine(IeBirdKillSound());
        if (monsterName == MonsterName::CHASE) {
            if (eng::GameObject* o = birdsNormal.get()) o->setActive(false);
            if (eng::GameObject* o = birdsAttack.get()) o->setActive(true);
        }
    }
    eng::Log::info("Monster \"" + gameObject().name() + "\" caught the player");
}

eng::Routine EnemyController::IeBirdKillSound() {
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_BirdAttack);
    co_return;
}

// The sum of the waits IeEndGame makes for the same type, such as 2 + 1.5 = 3.5 for BIRDS and 1 +
// 2 = 3 for TRASK. Change the two together.
double EnemyController::killSeconds(MonsterType type) {
    switch (type) {
        case MonsterType::BIRDS: return 3.5;
        case MonsterType::REDMONSTER: return 4;
        case MonsterType::BLUEMONSTER: return 3;
        case MonsterType::TRASK: return 3;
        case MonsterType::MURROW: return 2;
        case MonsterType::NONE: return 0;
    }
    return 0;
}

// Each case waits out its animations before control reaches Lose at the end. NONE has no wait, so
// the loss follows at once.
eng::Routine EnemyController::IeEndGame() {
    if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
    switch (monsterType) {
        case MonsterType::BIRDS:
            playState(PreConsts::ANIM_ATTACK);
            co_await eng::waitSeconds(2);
            playState(PreConsts::ANIM_KILL);
            co_await eng::waitSeconds(1.5);
            break;
        case MonsterType::REDMONSTER:
            playState(PreConsts::ANIM_ATTACK);
            co_await eng::waitSeconds(3);
            playState(PreConsts::ANIM_KILL);
            co_await eng::waitSeconds(1);
            playState(PreConsts::ANIM_RUN);
            break;
        case MonsterType::BLUEMONSTER:
            playState(PreConsts::ANIM_ATTACK);
            co_await eng::waitSeconds(2);
            playState(PreConsts::ANIM_KILL);
            co_await eng::waitSeconds(1);
            break;
        case MonsterType::TRASK:
            co_await eng::waitSeconds(1);
            playState(PreConsts::ANIM_ATTACK);
            co_await eng::waitSeconds(2);
            break;
        case MonsterType::MURROW:
            // This monster's own sound source is silenced before its attack starts.
            if (eng::AudioSource* voice = getComponent<eng::AudioSource>()) voice->setEnabled(false);
            playState(PreConsts::ANIM_ATTACK);
            co_await eng::waitSeconds(2);
            break;
        case MonsterType::NONE: break;
    }
    LoseEnding::Lose(true);
}

// Uses the segment counted before the increment: the first call after enabling goes to point 0 of
// segment 0 and leaves the counter at 1.
void EnemyController::SetPosEnemy() {
    indexMove = 0;
    ++indexCountMove;
    // The agent and follower are off while the transform jumps, so neither steers against it;
    // IeWaitMovePath turns them on again.
    if (eng::NavMeshAgent* a = pathAgent.get()) a->setEnabled(false);
    if (eng::DestinationFollower* f = targetFollower.get()) f->setEnabled(false);
    // If that segment has no first point, the monster stays where it is, but the routine below
    // still runs.
    if (eng::Transform* p = patrolPoint(indexCountMove - 1, 0)) transform().setPosition(p->position());
    startRoutine(IeWaitMovePath());
}

eng::Routine EnemyController::IeWaitMovePath() {
    co_await eng::waitSeconds(0.5);
    if (eng::NavMeshAgent* a = pathAgent.get()) a->setEnabled(true);
    if (eng::DestinationFollower* f = targetFollower.get()) f->setEnabled(true);
    // Whatever the monster did before, even guarding or chasing, it patrols from here on.
    monsterName = MonsterName::MOVE2POINT;
    canMove = true;
    // One less, because SetPosEnemy has already raised the counter; this is the segment the
    // monster was moved to.
    setTarget(patrolPoint(indexCountMove - 1, indexMove));
}
