#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace eng {
class Text;
class Button;
struct AdShowing;
}  // namespace eng

// The full-screen card that stands for a shown advertisement: what kind it
// is, the seconds it has left, the count-down to a rewarded video's reward,
// and a close button. Only active while something shows, so its per-frame
// text update costs nothing the rest of the time.
class AdTestCard : public eng::Component {
    ENG_COMPONENT(AdTestCard)
public:
    eng::Ref<eng::Text> txtKind;
    eng::Ref<eng::Text> txtSeconds;
    eng::Ref<eng::Text> txtReward;
    eng::Ref<eng::Button> btnClose;

    // The user's tap on the close button.
    void Close();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;

private:
    const eng::AdShowing* current() const;
    void show(const eng::AdShowing& s);
    uint64_t shownSerial_ = 0;
    int shownSeconds_ = -1;
    int shownReward_ = -1;
    bool hooked_ = false;
};
