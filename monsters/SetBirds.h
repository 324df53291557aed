#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace eng {
class Animator;
}

// The second map's Murrow catch: once the watched camera comes on, the Murrow
// drops onto the view, and the lose screen follows 2.5 s later.
class SetBirds : public eng::Component {
    ENG_COMPONENT(SetBirds)
public:
    eng::Ref<eng::GameObject> camCheckLose;
    eng::Ref<eng::GameObject> birdsParent;
    std::vector<eng::Ref<eng::GameObject>> hideObj;
    eng::Ref<eng::Animator> anim;
    bool checkLose = false;
    bool murrowMap2 = false;

    // Where the Murrow's body drops to for the catch, local metres.
    static constexpr eng::Vec3 kCatchPose{-1, -20.5f, 1.75f};

    void HideObj();
    void AnimRun();
    eng::Routine IELoseGame();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;
};
