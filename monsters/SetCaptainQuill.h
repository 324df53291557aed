#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/Transform.h"

// The third map's Captain Quill at rest: its eyes look back over its
// shoulder until an ambush zone turns them forward.
class SetCaptainQuill : public eng::Component {
    ENG_COMPONENT(SetCaptainQuill)
public:
    // The eyes' two poses, local to the head.
    static constexpr eng::Vec3 kRestEyes{0.02894645f, 0.169773f, 0.01772514f};
    static constexpr eng::Vec3 kRestEyesAngles{0, 180, 0};
    static constexpr eng::Vec3 kRunEyes{0.02894645f, 0.169773f, 0.045f};
    static constexpr eng::Vec3 kRunEyesAngles{0, 0, 0};

    eng::Ref<eng::Transform> eyesQuill;

    static void restEyes(eng::Transform& eyes);
    static void runEyes(eng::Transform& eyes);

    void fields(eng::FieldVisitor& f) override { f("eyesQuill", eyesQuill); }
    void onEnable() override;
};
