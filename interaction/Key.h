#pragma once
#include <vector>

#include "interaction/Items.h"

// A key or key card: tinted to match its door, and optionally a short camera
// cut-away (a monster peeking) right after it is taken.
class Key : public Items {
    ENG_COMPONENT(Key)
public:
    std::vector<eng::Color> colorKey;  // tint per key id
    eng::AssetRef<eng::Material> materialKey;
    bool checkSetActiveCam = false;

    void CheckSetActive() override;
    void CheckTallyBoxPickUp() override { Items::CheckTallyBoxPickUp(); }
    void SpeechItemMap() override { Items::SpeechItemMap(); }
    eng::Routine IECheckCam();

    void fields(eng::FieldVisitor& f) override;
    void onFirstFrame() override;
};
