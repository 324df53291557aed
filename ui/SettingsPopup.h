#pragma once
#include "ui/UIControl.h"

namespace eng {
class Slider;
}

// The home screen's settings: music and sound switches and the look
// sensitivity, all kept in the preference store as they change.
class SettingsPopup : public UIControl {
    ENG_COMPONENT(SettingsPopup)
public:
    eng::Ref<eng::Slider> sliderSensitivity;
    eng::Ref<eng::GameObject> objMusic;  // the switch's "on" mark
    eng::Ref<eng::GameObject> objSound;
    bool checkOnMusic = false;  // true while muted
    bool checkOnSound = false;

    void SettingsMusic();
    void SettingsSound();
    void HideSettings();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;
};
