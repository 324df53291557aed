#pragma once
#include <vector>

#include "ui/UIControl.h"

namespace eng {
class Sprite;
}

// Opens over play from the pause button. Play goes on behind it: monsters,
// timers and advertisement countdowns keep running.
class PausePopup : public UIControl {
    ENG_COMPONENT(PausePopup)
public:
    std::vector<eng::AssetRef<eng::Sprite>> imgButtonPause;  // [0] while open, [1] while closed
    eng::Ref<eng::GameObject> pauseButton;

    void Hide();
    void BackToHome();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onDisable() override;

private:
    void setPauseButton(bool pressable, size_t sprite);
};
