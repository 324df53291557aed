#pragma once
#include "platform/Component.h"

class EnemyController;

// Wakes a monster when the player walks in, and sends any monster that walks
// in back to the first point of its first patrol segment (one that has no
// patrol is left alone).
class BoxMoveEnemy : public eng::Component {
    ENG_COMPONENT(BoxMoveEnemy)
public:
    eng::Ref<EnemyController> murrow;

    void fields(eng::FieldVisitor& f) override { f("murrow", murrow); }
    void onTriggerEnter(eng::Collider& other) override;
};
