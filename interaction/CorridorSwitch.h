#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace eng {
class CharacterController;
}

// One of a pair of trigger switches that carry a corridor, with the player
// inside, between two fixed places. Each fires once, then re-arms its partner
// and switches itself off. The two ends differ only in where they put the
// corridor and in whether the player rides along with it or is let go.
class CorridorSwitch : public eng::Component {
public:
    bool isTriggered = false;
    eng::Ref<eng::GameObject> corridor;
    // The player; when left empty, the player of the map being played.
    eng::Ref<eng::GameObject> player;
    // Where this switch puts the corridor: local position and world angles.
    eng::Vec3 corridorPosition;
    eng::Vec3 corridorRotation;
    eng::Ref<eng::Transform> corridorTr;
    eng::Ref<eng::Transform> playerTr;
    eng::Ref<eng::CharacterController> charCtrl;

    void MoveCorridor();

    void onCreate() override;
    void onTriggerEnter(eng::Collider& other) override;

protected:
    // `carriesPlayer`: the player becomes a child of the corridor (and moves
    // with it); otherwise the corridor is moved under a disabled controller
    // and the player is let go of it.
    CorridorSwitch(eng::Vec3 position, eng::Vec3 rotation, bool carriesPlayer)
        : corridorPosition(position), corridorRotation(rotation), carriesPlayer_(carriesPlayer) {}

    virtual eng::GameObject* partnerObject() const = 0;
    virtual CorridorSwitch* partnerSwitch() const = 0;

private:
    void findPlayer();

    bool carriesPlayer_;
};
