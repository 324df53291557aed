#pragma once
#include <string>

#include "ui/UIControl.h"

class GamePlayUI;
class HomeUI;
class IntroUI;
class LoseUI;
class TutorialsUI;
class WinFullChapterUI;
class WinUI;

// Shows exactly one screen at a time by name; the game starts on the home
// screen whatever state the scene was saved in.
class UIManager : public UIControl {
    ENG_COMPONENT(UIManager)
public:
    static inline eng::Ref<UIManager> ins;

    eng::Ref<GamePlayUI> gamePlay;
    eng::Ref<TutorialsUI> tutorialsUI;
    eng::Ref<HomeUI> homeUI;
    eng::Ref<LoseUI> loseUI;
    eng::Ref<WinUI> winUI;
    eng::Ref<WinFullChapterUI> winFullChapterUI;
    eng::Ref<IntroUI> introUI;

    // Shows `menu` and hides every other screen; None hides all of them.
    void ShowUI(MenuUI menu);

    // The screen field standing for `menu`, or nullptr for None.
    UIControl* screen(MenuUI menu) const;
    // Names of the screens whose objects are active, in ShowUI order joined
    // by "+"; "None" when none is.
    std::string shownScreens() const;

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onDestroy() override;
    void onFirstFrame() override;
};
