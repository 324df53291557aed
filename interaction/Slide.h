#pragma once
#include "interaction/Items.h"

// A slide the player rides down along a waypoint path, the look frozen and
// the body out of physics until the path ends.
class Slide : public Items {
    ENG_COMPONENT(Slide)
public:
    void MoveWithSlide() override;
    // Gives the player back control at the end of the ride.
    void ResetBox();

    void methods(eng::MethodVisitor& m) override;

private:
    eng::Vec3 camRest_{0, 0, 0};
};
