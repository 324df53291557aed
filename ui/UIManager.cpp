/*
 * Maps each MenuUI value to a screen reference and switches screens by calling Show on them in the
 * fixed kOrder sequence. The first frame opens the home screen; after that other code reaches the
 * manager through the static `ins` and calls ShowUI. Unset screen references are skipped.
 */
#include "ui/UIManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "ui/GamePlayUI.h"
#include "ui/HomeUI.h"
#include "ui/IntroUI.h"
#include "ui/LoseUI.h"
#include "ui/TutorialsUI.h"
#include "ui/WinFullChapterUI.h"
#include "ui/WinUI.h"

ENG_REGISTER_COMPONENT(UIManager);

namespace {
// The switching order matters: handlers run as each object changes state, so
// the in-game screen is always closed (player removed) before a later screen
// opens, and opened before a later one closes.
constexpr MenuUI kOrder[] = {MenuUI::GamePlay, MenuUI::HomeUI,      MenuUI::LoseUI, MenuUI::WinUI,
                             MenuUI::WinFullChapterUI, MenuUI::TutorialsUI, MenuUI::IntroUI};
}  // namespace

void UIManager::fields(eng::FieldVisitor& f) {
    UIControl::fields(f);
    f("gamePlay", gamePlay);
    f("tutorialsUI", tutorialsUI);
    f("homeUI", homeUI);
    f("loseUI", loseUI);
    f("winUI", winUI);
    f("winFullChapterUI", winFullChapterUI);
    f("introUI", introUI);
}

void UIManager::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    // Registered through visit because the call carries an int, which is cast to MenuUI; a value
    // that matches no entry of kOrder hides every screen.
    m.visit({"ShowUI", eng::MethodArg::Kind::Int,
             [this](const eng::MethodArg& a) { ShowUI(static_cast<MenuUI>(a.i)); }});
}

void UIManager::onCreate() { ins = this; }

void UIManager::onDestroy() {
    // If another manager has taken over `ins` in the meantime, it must not be cleared by this one
    // going away.
    if (ins.get() == this) ins.reset();
}

void UIManager::onFirstFrame() { ShowUI(MenuUI::HomeUI); }

UIControl* UIManager::screen(MenuUI menu) const {
    // A new screen needs a case here and an entry in kOrder; without the latter ShowUI never opens
    // or closes it.
    switch (menu) {
        case MenuUI::GamePlay: return gamePlay.get();
        case MenuUI::HomeUI: return homeUI.get();
        case MenuUI::LoseUI: return loseUI.get();
        case MenuUI::WinUI: return winUI.get();
        case MenuUI::WinFullChapterUI: return winFullChapterUI.get();
        case MenuUI::TutorialsUI: return tutorialsUI.get();
        case MenuUI::IntroUI: return introUI.get();
        case MenuUI::None: break;
    }
    return nullptr;
}

void UIManager::ShowUI(MenuUI menu) {
    // Going from WinUI to HomeUI activates home before the win screen is reached and closed, so
    // both are active for a moment within the loop.
    for (MenuUI m : kOrder)
        if (UIControl* s = screen(m)) s->Show(menu == m);
}

std::string UIManager::shownScreens() const {
    std::string out;
    for (MenuUI m : kOrder) {
        UIControl* s = screen(m);
        // The whole parent chain counts: a screen switched on under an inactive parent is not
        // listed.
        if (!s || !s->gameObject().activeInHierarchy()) continue;
        if (!out.empty()) out += '+';
        out += menuUIName(m);
    }
    return out.empty() ? "None" : out;
}
