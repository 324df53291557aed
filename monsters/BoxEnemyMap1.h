#pragma once
#include "platform/Component.h"

class EnemyController;

// The first map's bird zone: the player walking in wakes the birds with a chirp.
class BoxEnemyMap1 : public eng::Component {
    ENG_COMPONENT(BoxEnemyMap1)
public:
    eng::Ref<EnemyController> enemyController;

    void fields(eng::FieldVisitor& f) override { f("enemyController", enemyController); }
    void onTriggerEnter(eng::Collider& other) override;
};
