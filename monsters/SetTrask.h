#pragma once
#include "platform/Component.h"

class EnemyController;
namespace eng {
class Animator;
}

// The first map's Trask waking: its own animation calls these in turn (stand
// up, roar, run); a second after the run starts it runs to its guard point
// and stands guard there. It wakes once: a revive switches the map (and its
// animator, which starts asleep) on again, and a Trask already up goes
// straight back to its post instead of waking and roaring a second time.
class SetTrask : public eng::Component {
    ENG_COMPONENT(SetTrask)
public:
    eng::Ref<EnemyController> enemyController;
    eng::Ref<eng::Animator> animatorTrask;

    void AnimStandUp();
    void AnimRoar();
    void AnimRun();
    // Starts the Trask's noise loop of the audio manager (a roar's event).
    void NoiseTrask();
    eng::Routine IEAnimRun();
    eng::Routine IeBackOnGuard();
    // Where the animation goes after the roar, and where a revive resumes it.
    static constexpr const char* kAwakeState = "Run";

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;

private:
    void guard();
    bool woke_ = false;    // stood up at least once
    bool roared_ = false;  // its noise loop was started
};
