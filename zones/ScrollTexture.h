#pragma once
#include "platform/Component.h"
#include "platform/render/MeshRenderer.h"

// A texture that slides across its mesh, placed from the real clock so every
// scroller of one speed is in step and pauses do not stop it.
class ScrollTexture : public eng::Component {
    ENG_COMPONENT(ScrollTexture)
public:
    float scrollSpeedX = 0;
    float scrollSpeedY = 0;
    eng::Ref<eng::MeshRenderer> meshRenderer;

    void fields(eng::FieldVisitor& f) override {
        f("scrollSpeedX", scrollSpeedX);
        f("scrollSpeedY", scrollSpeedY);
    }
    void onFirstFrame() override;
    void onFrame() override;
};
