#pragma once
#include "platform/Component.h"

namespace eng {
class Image;
}

// The loading scene's only job: fill the bar over `timeLoading` seconds, then
// load the game scene (build index 1).
class LoadingManager : public eng::Component {
    ENG_COMPONENT(LoadingManager)
public:
    eng::Ref<eng::Image> slider;  // its fill amount is the progress bar
    float timeLoading = 3;

    static constexpr int kGameScene = 1;

    // Starts the progress over again (the bar keeps its fill).
    void MoveImageAnim();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onFirstFrame() override;

private:
    eng::Routine IeLoading();
    eng::RoutineId loading_;
};
