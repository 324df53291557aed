#pragma once
#include "audio/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "ui/UIControl.h"

// The popups' close: a click, the main panel shrinks away, then the popup's
// object goes inactive. The shrink belongs to the popup, so a popup destroyed
// meanwhile leaves nothing behind.
inline void closePopup(UIControl& popup) {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    eng::Transform* panel = popup.objectMain.get();
    if (!panel) {
        popup.gameObject().setActive(false);
        return;
    }
    eng::Ref<UIControl> ref = &popup;
    popup.world()
        .tweens()
        .scale(*panel, eng::Vec3(0, 0, 0), 0.3)
        .setEase(eng::Ease::InBack)
        .setOwner(&popup)
        .onComplete([ref] {
            if (UIControl* p = ref.get()) p->gameObject().setActive(false);
        });
}
