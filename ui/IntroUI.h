#pragma once
#include "ui/UIControl.h"

namespace eng {
class Image;
}

// The screen over the map's opening sequence; its picture and text are
// faded and shown by the map controller, and it offers the skip button.
class IntroUI : public UIControl {
    ENG_COMPONENT(IntroUI)
public:
    eng::Ref<eng::Image> mainIntro;        // full-screen picture the sequence fades
    eng::Ref<eng::GameObject> txtIntro;    // text object the sequence shows and hides

    // Ends the opening sequence at once.
    void SkipIntro();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
};
