#pragma once
#include "platform/Component.h"

class EnemyController;

// Where the first map's birds break into a sprint: the first thing to come
// through while the birds are about sets them flying at 20 m/s.
class RunSpeedBirds : public eng::Component {
    ENG_COMPONENT(RunSpeedBirds)
public:
    static constexpr float kSprint = 20;
    eng::Ref<EnemyController> enemyController;

    void fields(eng::FieldVisitor& f) override { f("enemyController", enemyController); }
    void onTriggerEnter(eng::Collider& other) override;
};
