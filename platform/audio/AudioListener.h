#pragma once
#include "platform/Component.h"

namespace eng {

// The ears that sources placed in space are heard from: distance fades them
// and the listener's right-hand side decides which ear hears them louder.
// Put one on the main camera; the last one switched on is the one used. With
// none, the main camera's transform listens instead.
class AudioListener : public Component {
    ENG_COMPONENT(AudioListener)
public:
    void fields(FieldVisitor&) override {}
    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng
