#pragma once
#include <string>

#include "platform/Component.h"
#include "ui/UIControl.h"

class PausePopup;
class ItemRewardsPopup;
class SettingsPopup;

// Shows at most one popup at a time by name. It never touches the screens,
// so a popup opens over whatever screen is up.
class PopupManager : public eng::Component {
    ENG_COMPONENT(PopupManager)
public:
    static inline eng::Ref<PopupManager> ins;

    eng::Ref<PausePopup> pausePopup;
    eng::Ref<ItemRewardsPopup> itemRewardsPopup;
    eng::Ref<SettingsPopup> settingsPopup;

    // Shows `menu` and hides the other popups; None hides all of them.
    void ShowPopup(PopupUI menu);

    UIControl* popup(PopupUI menu) const;
    // Names of the popups whose objects are active joined by "+"; "None" when none is.
    std::string shownPopups() const;

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onDestroy() override;
};
