#pragma once
#include "platform/Component.h"

// Breaks the glass it runs into: the glass stops blocking, plays its
// breaking animation and opens the walkable floor it cut.
class Sensor : public eng::Component {
    ENG_COMPONENT(Sensor)
public:
    void onCollisionEnter(const eng::Collision& c) override;
};
