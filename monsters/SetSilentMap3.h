#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace eng {
class Animator;
class AudioSource;
}  // namespace eng

enum class AnimSilent : int32_t { AnimRun = 0, AnimAttack = 1 };
ENG_ENUM_NAMES(AnimSilent, {"AnimRun", 0}, {"AnimAttack", 1})

// Captain Quill's ambush spots on the third map: one sets it running with its
// eyes forward and its breath heard; the other takes the view, and the
// Captain attacks: the map is lost 3.5 s after the player steps in.
class SetSilentMap3 : public eng::Component {
    ENG_COMPONENT(SetSilentMap3)
public:
    eng::Ref<eng::Animator> anim;
    AnimSilent animSilent = AnimSilent::AnimRun;
    eng::Ref<eng::GameObject> cam;
    eng::Ref<eng::AudioSource> audioCaptainQuill;
    eng::Ref<eng::Transform> eyesQuill;

    eng::Routine IEAttackSilent();

    void fields(eng::FieldVisitor& f) override;
    void onTriggerEnter(eng::Collider& other) override;
};
