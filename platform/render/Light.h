#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/MathTypes.h"

namespace eng {

enum class LightType : int32_t { Directional = 0, Point = 1 };

// A scene light. A directional light shines along its transform's forward
// axis; a point light falls off to nothing at `range`. The renderer uses the
// brightest active directional light, and lights each object with the four
// strongest point lights that reach it (of the sixteen nearest the camera).
class Light : public Component {
    ENG_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;  // point lights, metres

    void fields(FieldVisitor& f) override;
    void setColor(const Color& c) { color = c; }
    void setIntensity(float i) { intensity = i; }
};

}  // namespace eng

ENG_ENUM_NAMES(eng::LightType, {"Directional", 0}, {"Point", 1})
