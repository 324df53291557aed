#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"

class MLSnailController;
namespace eng {
class BoxCollider;
}

// The snail's wake (`checkMoveSnail`) and rest zones, paired through
// `boxColliderDT` so walking back and forth wakes and rests it; the first
// wake after the zone is enabled shows the snail on its camera for 2 s.
class BoxCheckSnail : public eng::Component {
    ENG_COMPONENT(BoxCheckSnail)
public:
    eng::Ref<eng::GameObject> boxSnail;  // not used
    eng::Ref<eng::GameObject> camLookSnail;
    eng::Ref<eng::BoxCollider> boxColliderDT;
    eng::Ref<MLSnailController> mLSnail;
    bool checkMoveSnail = true;
    bool checkSetCam = false;

    eng::Routine IECheckActiveCam();

    void fields(eng::FieldVisitor& f) override;
    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    void handOver();
};
