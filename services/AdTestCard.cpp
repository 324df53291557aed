/*
 * Shows the advertisement currently on screen as text with a count-down, and passes a tap on the
 * close button to the service that owns it. Each frame current picks the showing and show compares
 * it with the values last written, touching only the texts that differ. The showing's serial tells
 * a new advertisement from the one already on the card.
 */
#include "services/AdTestCard.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/World.h"
#include "platform/ads/AdMediation.h"
#include "platform/ads/AppOpenAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

ENG_REGISTER_COMPONENT(AdTestCard);

namespace {

int wholeSeconds(double s) {
    // Rounds up, so 2.4 reads as 3 and 0 appears only when the time is used up. The small
    // subtraction absorbs floating-point noise: 3.0000000001 stays 3 instead of jumping to 4.
    return static_cast<int>(std::ceil(s - 1e-9));
}

const char* title(int kind) {
    switch (kind) {
        case eng::AdShowing::Interstitial:
            return "TEST AD  -  INTERSTITIAL";
        case eng::AdShowing::Rewarded:
            return "TEST AD  -  REWARDED VIDEO";
        default:
            return "TEST AD  -  APP OPEN";
    }
}

}  // namespace

void AdTestCard::fields(eng::FieldVisitor& f) {
    f("txtKind", txtKind);
    f("txtSeconds", txtSeconds);
    f("txtReward", txtReward);
    f("btnClose", btnClose);
}

void AdTestCard::methods(eng::MethodVisitor& m) {
    m("Close", this, &AdTestCard::Close);
}

const eng::AdShowing* AdTestCard::current() const {
    // Mediation takes precedence over app-open ads. Close tests in the same order, so the tap ends
    // the advertisement that the card describes.
    if (const eng::AdShowing* s = eng::AdMediation::of(world()).showing()) return s;
    return eng::AppOpenAds::of(world()).showing();
}

void AdTestCard::Close() {
    if (eng::AdMediation::of(world()).showing())
        eng::AdMediation::of(world()).userClose();
    else if (eng::AppOpenAds::of(world()).showing())
        eng::AppOpenAds::of(world()).userClose();
}

void AdTestCard::onEnable() {
    // Enabling the card again must not add a second listener. Without a button the flag stays
    // false, and the next enable tries again.
    if (!hooked_) {
        if (eng::Button* b = btnClose.get()) {
            eng::Ref<AdTestCard> self = this;
            b->onClickListeners.push_back([self] {
                if (AdTestCard* c = self.get()) c->Close();
            });
            hooked_ = true;
        }
    }
    // Forgetting the serial makes show rewrite every text, which relies on real serials not being
    // 0.
    shownSerial_ = 0;
    if (const eng::AdShowing* s = current()) show(*s);
}

void AdTestCard::onFrame() {
    if (const eng::AdShowing* s = current()) show(*s);
}

// Texts change only when a whole second turns, so the frames between
// allocate nothing.
void AdTestCard::show(const eng::AdShowing& s) {
    const bool fresh = s.serial != shownSerial_;
    const int secs = wholeSeconds(s.secondsLeft);
    // -1 means the kind has no reward, 0 that it is earned; otherwise these are the whole seconds
    // still to wait.
    const int reward =
        s.kind == eng::AdShowing::Rewarded ? (s.rewardEarned ? 0 : wholeSeconds(s.rewardSecondsLeft)) : -1;
    if (fresh) {
        shownSerial_ = s.serial;
        if (eng::Text* t = txtKind.get()) t->setText(title(s.kind));
        // -2 differs even from the -1 of an advertisement without a reward, so a reward line left
        // by the previous one is cleared.
        shownSeconds_ = shownReward_ = -2;
    }
    if (secs != shownSeconds_) {
        shownSeconds_ = secs;
        if (eng::Text* t = txtSeconds.get()) t->setText(std::to_string(secs) + " s left");
    }
    if (reward != shownReward_) {
        shownReward_ = reward;
        if (eng::Text* t = txtReward.get()) {
            if (s.kind != eng::AdShowing::Rewarded)
                t->setText("");
            else if (s.rewardEarned)
                t->setText("Reward earned - close to collect");
            else
                t->setText("Reward in " + std::to_string(reward) + " s  (closing now forfeits it)");
        }
    }
}
