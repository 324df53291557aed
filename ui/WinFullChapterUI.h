#pragma once
#include "ui/UIControl.h"

// Shown when the last map of the chapter is finished; it only leads home.
class WinFullChapterUI : public UIControl {
    ENG_COMPONENT(WinFullChapterUI)
public:
    void NoThanks();

    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
};
