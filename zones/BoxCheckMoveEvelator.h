#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MathTypes.h"
#include "platform/Routine.h"
#include "platform/Transform.h"

// The elevator ending: the player is stopped in the cabin, which sinks while
// the green monsters come out; the win screen follows when it has sunk.
class BoxCheckMoveEvelator : public eng::Component {
    ENG_COMPONENT(BoxCheckMoveEvelator)
public:
    eng::Ref<eng::Transform> evelator;
    eng::Ref<eng::GameObject> greenMonsters;
    // Where the player is put (world x, z; its height is kept) and how it
    // looks (pitch, yaw degrees): each cabin has its own.
    eng::Vec2 posPlayer{10, -173.5f};
    eng::Vec2 angleCam{15, -90};

    void Enter(eng::GameObject& other);
    eng::Routine IeMoveEvelator();

    void fields(eng::FieldVisitor& f) override {
        f("evelator", evelator);
        f("greenMonsters", greenMonsters);
        f("posPlayer", posPlayer);
        f("angleCam", angleCam);
    }
    void onTriggerEnter(eng::Collider& other) override;
};
