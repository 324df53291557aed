#pragma once
#include <cstdint>
#include <vector>

#include "interaction/ChangeTextMap2.h"
#include "platform/Component.h"

// One tile of the second map's colour floor (a trigger zone): while the
// player stands on it, the map knows whether it matches the sign.
class ChangeColorMap2 : public eng::Component {
    ENG_COMPONENT(ChangeColorMap2)
public:
    eng::Ref<ChangeTextMap2> changeTextMap2;
    int32_t id = 0;  // this tile's colour

    void fields(eng::FieldVisitor& f) override {
        f("changeTextMap2", changeTextMap2);
        f("id", id);
    }
    void onTriggerStay(eng::Collider& other) override;
};

// The tiles of one colour floor, listed for designers.
struct ObjChangeColor {
    static constexpr const char* kRecordName = "ObjChangeColor";
    std::vector<eng::Ref<ChangeColorMap2>> groundColor;
    void fields(eng::FieldVisitor& f) { f("groundColor", groundColor); }
};
