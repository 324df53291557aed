#pragma once
#include "platform/Component.h"

namespace eng {
class SpriteRenderer;
}

// A sprite sizing check: holding Space grows a sliced sprite and logs its
// size, so the slicing of "image256x128" can be judged on screen.
class CircularFillBar : public eng::Component {
    ENG_COMPONENT(CircularFillBar)
public:
    eng::Ref<eng::SpriteRenderer> sprRend;

    static constexpr const char* kSpriteName = "image256x128";

    void fields(eng::FieldVisitor& f) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
};
