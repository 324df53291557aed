#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"

namespace eng {

// The look of the scene around its lights: ambient light and fog. The first
// active one in the scene is used; without one the defaults below apply,
// chosen so that unlit corners stay dark and the distance swallows what
// lurks in it.
class RenderSettings : public Component {
    ENG_COMPONENT(RenderSettings)
public:
    Color ambientLight{0.18f, 0.18f, 0.22f, 1};
    bool fog = true;
    Color fogColor{0.03f, 0.03f, 0.05f, 1};
    float fogDensity = 0.045f;  // exponential squared, per metre

    void fields(FieldVisitor& f) override;

    // The settings in force: the first active component, or the defaults.
    static const RenderSettings& current(World& world);
};

}  // namespace eng
