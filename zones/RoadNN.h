#pragma once
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/render/MeshRenderer.h"

// A road that blinks: hidden, then shown, for the same drawn time, the time
// drawn afresh for each blink so the rhythm never settles.
class RoadNN : public eng::Component {
    ENG_COMPONENT(RoadNN)
public:
    eng::Ref<eng::MeshRenderer> meshRenderer;
    static constexpr float kMinSeconds = 0.3f;
    static constexpr float kMaxSeconds = 0.4f;

    // Starts one more blink loop beside any already running.
    void NhapNhayMesh();
    eng::Routine IENhapNhay();

    void fields(eng::FieldVisitor& f) override { f("meshRenderer", meshRenderer); }
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
};
