#pragma once
#include "ui/UIControl.h"

// Two timed picture scenes that teach the first steps, then the current map.
// Nothing in the game opens it: it runs when the scene starts with it active.
class TutorialsUI : public UIControl {
    ENG_COMPONENT(TutorialsUI)
public:
    eng::Ref<eng::GameObject> tuto1;
    eng::Ref<eng::GameObject> tuto2;
    eng::Ref<eng::GameObject> txtTuto;
    eng::Ref<eng::GameObject> lampScene1;
    eng::Ref<eng::Light> lightTuto;
    bool nextScene1 = false;  // set: no automatic move to the second scene
    bool nextScene2 = false;  // set: no automatic start of the map

    void NextScene1();
    void NextScene2();
    // First-run speed and sensitivity, as the home screen sets them.
    void UpdatePlayer();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFirstFrame() override;

private:
    eng::Routine IeTutorial();
    eng::Routine CutScene1();
    eng::Routine CuteScene2();
    eng::Routine IeFinishAfter(double seconds);
    eng::Routine IeLampBlink();
    void playScene2();
    void finish();
    void stopLampBlink();
    eng::RoutineId lampBlink_ = {};
    bool lampBlinking_ = false;
};
