#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/Transform.h"

// A chair pushed into it rolls along `posMoveChair` (local points) four
// seconds later, taking four seconds; every entry starts its own push.
class BoxMoveChair : public eng::Component {
    ENG_COMPONENT(BoxMoveChair)
public:
    static constexpr double kWait = 4;
    static constexpr double kRide = 4;
    std::vector<eng::Vec3> posMoveChair;
    eng::Ref<eng::Transform> chair;

    eng::Routine IeMoveChair();

    void fields(eng::FieldVisitor& f) override {
        f("posMoveChair", posMoveChair);
        f("chair", chair);
    }
    void onTriggerEnter(eng::Collider& other) override;
};
