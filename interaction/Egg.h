#pragma once
#include "interaction/Items.h"

// The nest where collected eggs are handed in one per use; when the last one
// is in, a hand slides out with a key.
class Egg : public Items {
    ENG_COMPONENT(Egg)
public:
    eng::Ref<eng::GameObject> handKey;

    void MoveDoor() override { Items::MoveDoor(); }
    void ReleaseEggsBirds() override;
    eng::Routine IeSetActiveEggs();

    void fields(eng::FieldVisitor& f) override;
};
