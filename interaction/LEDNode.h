/*
 * Declares a lamp component that holds references to its light, its renderer and another node,
 * plus timing values and a state that starts as IDLE.
 */
#pragma once
#include "platform/Component.h"

namespace eng {
class Light;
class MeshRenderer;
}  // namespace eng

// ENG_ENUM_NAMES repeats these numbers, so change both together.
enum class LightState : int32_t { INCR = 0, DECR = 1, IDLE = 2 };
ENG_ENUM_NAMES(LightState, {"INCR", 0}, {"DECR", 1}, {"IDLE", 2})

// A lamp whose face glows white from its first frame.
class LEDNode : public eng::Component {
    ENG_COMPONENT(LEDNode)
public:
    eng::Ref<eng::Light> pointLight;
    eng::Ref<eng::MeshRenderer> rend;
    eng::Ref<LEDNode> prevNode;
    float maxIntensity = 1;
    float onTime = 0.5f;
    float offTime = 0.5f;
    LightState state = LightState::IDLE;

    void fields(eng::FieldVisitor& f) override;
    void onFirstFrame() override;
};
