/*
 * Steps a monster through waking by way of methods bound by name, then hands it to its
 * EnemyController at a guard point. `woke_` and `roared_` remember how far that got while the
 * object is switched off and on, and onEnable() uses them to restore the post, the noise and the
 * animation. guard() is the shared end of both paths.
 */
#include "monsters/SetTrask.h"

#include "audio/AudioManager.h"
#include "core/PreConsts.h"
#include "monsters/EnemyController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"

ENG_REGISTER_COMPONENT(SetTrask);

void SetTrask::fields(eng::FieldVisitor& f) {
    f("enemyController", enemyController);
    f("animatorTrask", animatorTrask);
}

void SetTrask::methods(eng::MethodVisitor& m) {
    m("AnimStandUp", this, &SetTrask::AnimStandUp);
    m("AnimRoar", this, &SetTrask::AnimRoar);
    m("AnimRun", this, &SetTrask::AnimRun);
    m("NoiseTrask", this, &SetTrask::NoiseTrask);
}

void SetTrask::onEnable() {
    // Before the first waking, enabling changes nothing and the Trask stays asleep.
    if (!woke_) return;
    guard();
    // The noise is restarted only if the roar had been reached before the switch-off.
    if (roared_) NoiseTrask();
    startRoutine(IeBackOnGuard());
}

// A frame later, once the animator has started over asleep (whatever order
// the object's components are switched on in).
eng::Routine SetTrask::IeBackOnGuard() {
    co_await eng::nextFrame();
    // Plays the state directly, skipping the stand-up and roar whose events would run the waking
    // again.
    if (eng::Animator* a = animatorTrask.get()) a->play(kAwakeState);
}

void SetTrask::AnimStandUp() {
    // Repeated calls are ignored, so the stand-up flag is not raised again after guard() has
    // cleared it.
    if (woke_) return;
    woke_ = true;
    if (eng::Animator* a = animatorTrask.get()) a->setBool(PreConsts::ANIM_STANDUP, true);
}

void SetTrask::AnimRoar() {
    if (eng::Animator* a = animatorTrask.get()) a->setBool(PreConsts::ANIM_ROAR, true);
}

void SetTrask::AnimRun() { startRoutine(IEAnimRun()); }

void SetTrask::NoiseTrask() {
    roared_ = true;
    if (AudioManager* a = AudioManager::ins.get()) a->RandomNoiseTrask();
}

eng::Routine SetTrask::IEAnimRun() {
    co_await eng::waitSeconds(1);
    guard();
}

void SetTrask::guard() {
    EnemyController* e = enemyController.get();
    if (!e) return;
    if (eng::NavMeshAgent* agent = e->pathAgent.get()) agent->isStopped = false;
    // The first entry of `pointMove` is the guard post; with an empty list the current target
    // stays.
    if (!e->pointMove.empty()) e->setTarget(e->pointMove[0].get());
    if (eng::Animator* a = animatorTrask.get()) a->setBool(PreConsts::ANIM_STANDUP, false);
    e->monsterName = MonsterName::STANDSTILL;
}
