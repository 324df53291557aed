#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace eng {
class Animator;
}

// The marker that sweeps across the multiplier zones of the win screen's
// offer. The sweep animation reports each zone it enters; the offer itself
// always doubles, whatever zone the marker shows.
class AnimRewards : public eng::Component {
    ENG_COMPONENT(AnimRewards)
public:
    float rewardLimit = 0;
    int32_t rewardReceived = 0;
    eng::Ref<eng::Animator> animator;

    // A zone report from the animation: -2..-5 on the left, 4..2 on the right.
    void Rewards(float rwLimit);
    // Stops the marker where it stands.
    void ChooseRewards();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
};
