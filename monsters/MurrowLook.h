#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace eng {
class Animator;
}

enum class StageAnim : int32_t { LOOK = 0, LOOKANDDIE = 1 };
ENG_ENUM_NAMES(StageAnim, {"LOOK", 0}, {"LOOKANDDIE", 1})

// A Murrow peeking out of hiding; the peek's last frame hides it again.
class MurrowLook : public eng::Component {
    ENG_COMPONENT(MurrowLook)
public:
    eng::Ref<eng::Animator> animator;
    StageAnim stageAnim = StageAnim::LOOK;
    eng::Ref<eng::GameObject> parentObj;

    void ChangeAnim();
    void HideObj();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
};
