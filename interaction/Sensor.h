#pragma once
#include "platform/Component.h"

// Breaks the glass it runs into: the glass stops blocking and plays its
// breaking animation.
class Sensor : public eng::Component {
    ENG_COMPONENT(Sensor)
public:
    void onCollisionEnter(const eng::Collision& c) override;
};
