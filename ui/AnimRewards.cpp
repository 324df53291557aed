/*
 * Records which multiplier zone a sweeping marker last entered and lights the matching spot on the
 * win screen. Enabling the object starts the animator, whose reports arrive through Rewards;
 * ChooseRewards stops it, leaving the last reported zone stored.
 */
#include "ui/AnimRewards.h"

#include "platform/ComponentRegistry.h"
#include "platform/anim/Animator.h"
#include "ui/UIManager.h"
#include "ui/WinUI.h"

ENG_REGISTER_COMPONENT(AnimRewards);

void AnimRewards::fields(eng::FieldVisitor& f) {
    f("rewardLimit", rewardLimit);
    f("rewardReceived", rewardReceived);
    f("animator", animator);
}

void AnimRewards::methods(eng::MethodVisitor& m) {
    m("Rewards", this, &AnimRewards::Rewards);
    m("ChooseRewards", this, &AnimRewards::ChooseRewards);
}

void AnimRewards::onEnable() {
    if (eng::Animator* a = animator.get()) a->setEnabled(true);
}

void AnimRewards::ChooseRewards() {
    if (eng::Animator* a = animator.get()) a->setEnabled(false);
}

void AnimRewards::Rewards(float rwLimit) {
    rewardLimit = rwLimit;
    struct Zone {
        float limit;
        int32_t received;
        int32_t highlight;
    };
    static constexpr Zone kZones[] = {{-2, 2, 0}, {-3, 3, 1}, {-4, 4, 2}, {-5, 5, 3}, {4, 4, 4}, {3, 3, 5}, {2, 2, 6}};
    // Limits are small whole numbers, exact as floats, so plain equality works. A report of -3
    // stores 3 and lights 1; an unlisted value changes only rewardLimit.
    for (const Zone& z : kZones) {
        if (z.limit != rwLimit) continue;
        rewardReceived = z.received;
        if (UIManager* ui = UIManager::ins.get())
            if (WinUI* w = ui->winUI.get()) w->ShowLightRw(z.highlight);
        return;
    }
}
