#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace eng {
class CharacterController;
}
class SwitchMoveCorridor2;

// One of a pair of trigger switches that carry a corridor, with the player
// inside, between two fixed places. Each fires once, then re-arms the other
// and switches itself off.
class SwitchMoveCorridor1 : public eng::Component {
    ENG_COMPONENT(SwitchMoveCorridor1)
public:
    bool isTriggered = false;
    eng::Ref<eng::GameObject> corridor;
    // The player; when left empty, the player of the map being played.
    eng::Ref<eng::GameObject> player;
    eng::Ref<eng::GameObject> switch2;
    // Where this switch puts the corridor: local position and world angles.
    eng::Vec3 corridorPosition{12.4f, 111.6f, -77.9f};
    eng::Vec3 corridorRotation{0, 0, 0};
    eng::Ref<eng::Transform> corridorTr;
    eng::Ref<eng::Transform> playerTr;
    eng::Ref<eng::CharacterController> charCtrl;
    eng::Ref<SwitchMoveCorridor2> switch2Ref;

    void MoveCorridor();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    void findPlayer();
};
