#pragma once
#include <cstdint>

#include "platform/Component.h"

// A checkpoint: passing it makes checkpoint `vtSpawn` the revive point, once.
class SpawnAgainPlayer : public eng::Component {
    ENG_COMPONENT(SpawnAgainPlayer)
public:
    int32_t vtSpawn = 0;

    void fields(eng::FieldVisitor& f) override { f("vtSpawn", vtSpawn); }
    void onTriggerEnter(eng::Collider& other) override;
};
