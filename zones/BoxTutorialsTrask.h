#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace eng {
class BoxCollider;
}

enum class Stage : int32_t { NONE = 0, CAM1MAP1 = 1, CAM2MAP1 = 2 };
ENG_ENUM_NAMES(Stage, {"NONE", 0}, {"CAM1MAP1", 1}, {"CAM2MAP1", 2})

// The first map's Trask introduction: the view goes to `camActive` while the
// Trask wakes (stage CAM1MAP1, 12.9 s) or for a shorter look (CAM2MAP1, 4 s);
// the lamp it lights stays on.
class BoxTutorialsTrask : public eng::Component {
    ENG_COMPONENT(BoxTutorialsTrask)
public:
    eng::Ref<eng::GameObject> traskPrefab;
    eng::Ref<eng::GameObject> camActive;
    eng::Ref<eng::BoxCollider> boxCollider;
    eng::Ref<eng::GameObject> lampObj;
    Stage stage = Stage::NONE;

    void SetCamDirEnemy();
    eng::Routine IeSetCamDirEnemy();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onTriggerEnter(eng::Collider& other) override;
};
