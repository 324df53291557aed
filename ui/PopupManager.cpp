/*
 * Opens a popup by walking a fixed list and telling each entry whether it is the one asked for, so
 * the same call hides the others. The popup lookup is the one place that maps a value to its
 * object, and both showing and naming rely on it.
 */
#include "ui/PopupManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "ui/ItemRewardsPopup.h"
#include "ui/PausePopup.h"
#include "ui/SettingsPopup.h"

ENG_REGISTER_COMPONENT(PopupManager);

namespace {
// A new PopupUI value needs an entry here as well as a case in popup(); without it, the loops
// below would neither show, hide nor name it.
constexpr PopupUI kOrder[] = {PopupUI::Pause, PopupUI::ItemRewards, PopupUI::Settings};
}

void PopupManager::fields(eng::FieldVisitor& f) {
    f("pausePopup", pausePopup);
    f("itemRewardsPopup", itemRewardsPopup);
    f("settingsPopup", settingsPopup);
}

void PopupManager::methods(eng::MethodVisitor& m) {
    // The integer is cast unchecked; a number outside the enum matches no entry and so hides every
    // popup.
    m.visit({"ShowPopup", eng::MethodArg::Kind::Int,
             [this](const eng::MethodArg& a) { ShowPopup(static_cast<PopupUI>(a.i)); }});
}

void PopupManager::onCreate() { ins = this; }

void PopupManager::onDestroy() {
    // Only the registered instance clears the reference, so an older manager destroyed late does
    // not wipe out its successor.
    if (ins.get() == this) ins.reset();
}

UIControl* PopupManager::popup(PopupUI menu) const {
    switch (menu) {
        case PopupUI::Pause: return pausePopup.get();
        case PopupUI::ItemRewards: return itemRewardsPopup.get();
        case PopupUI::Settings: return settingsPopup.get();
        case PopupUI::None: break;
    }
    return nullptr;
}

void PopupManager::ShowPopup(PopupUI menu) {
    for (PopupUI p : kOrder)
        if (UIControl* c = popup(p)) c->Show(menu == p);
}

std::string PopupManager::shownPopups() const {
    std::string out;
    for (PopupUI p : kOrder) {
        UIControl* c = popup(p);
        if (!c || !c->gameObject().activeInHierarchy()) continue;
        if (!out.empty()) out += '+';
        out += popupUIName(p);
    }
    return out.empty() ? "None" : out;
}
