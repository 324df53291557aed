#pragma once
#include <cstdint>

#include "platform/Component.h"

// Arms the 10-second item-reward offer for mission `numMissions`, condition
// `numberConditions`, when the player (unless `checkNoColli`) or a monster
// walks in; once.
class BoxCheckRewards : public eng::Component {
    ENG_COMPONENT(BoxCheckRewards)
public:
    int32_t numMissions = 0;
    int32_t numberConditions = 0;
    bool checkNoColli = false;

    void fields(eng::FieldVisitor& f) override {
        f("numMissions", numMissions);
        f("numberConditions", numberConditions);
        f("checkNoColli", checkNoColli);
    }
    void onTriggerEnter(eng::Collider& other) override;
};
