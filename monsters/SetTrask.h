#pragma once
#include "platform/Component.h"

class EnemyController;
namespace eng {
class Animator;
}

// The first map's Trask waking: its own animation calls these in turn (stand
// up, roar, run); a second after the run starts it runs to its guard point
// and stands guard there.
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

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
};
