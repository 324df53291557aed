#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

// One chapter button of the home screen; the home screen locks, unlocks and
// numbers it each time it is shown.
class ChooseChapter : public eng::Component {
    ENG_COMPONENT(ChooseChapter)
public:
    int32_t idChapter = 0;
    eng::Ref<eng::GameObject> lockChapter;
    eng::Ref<eng::GameObject> imgLock;
    eng::Ref<eng::Image> imgMap;
    eng::Ref<eng::Text> txtChapter;
    eng::Ref<eng::GameObject> imgPassed;

    // Starts map idChapter, without the intro.
    void PlayChapter();

    // The look of a chapter the player cannot (false) or can (true) start.
    void setUnlocked(bool unlocked);

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
};
