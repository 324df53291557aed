#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/Routine.h"
#include "platform/Transform.h"

// Which first-map object a restorer puts back.
enum class Item : int32_t { ROADMAP1 = 0, BIRDSMAP1 = 1, KEYCARDMAP1 = 2, BUTTONBIRDSMAP1 = 3 };
ENG_ENUM_NAMES(Item, {"ROADMAP1", 0}, {"BIRDSMAP1", 1}, {"KEYCARDMAP1", 2}, {"BUTTONBIRDSMAP1", 3})

// Puts one object of the first map back the way it starts, each time the map
// comes to life: when it is made and when a revive switches it on again.
class SavePosItem : public eng::Component {
    ENG_COMPONENT(SavePosItem)
public:
    eng::Vec3 localPos{0, 0, 0};
    eng::Vec3 localRot{0, 0, 0};
    eng::Ref<eng::Transform> objTransform;
    eng::Ref<eng::Transform> parentBirds;
    Item nameItem = Item::ROADMAP1;
    // How long after the key-card switch is restored it is handed the bird
    // monster, which a revive makes anew.
    static constexpr double kBirdsDelay = 0.1;

    void Pos();
    void Rot();
    void DisplayAndHide(bool stage);
    eng::Routine IeSetBirds();

    void fields(eng::FieldVisitor& f) override {
        f("localPos", localPos);
        f("localRot", localRot);
        f("objTransform", objTransform);
        f("parentBirds", parentBirds);
        f("nameItem", nameItem);
    }
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFirstFrame() override;

private:
    void restoreFlock();
    void restoreKeyCardSwitch();
    void restoreBirdsButton();
};
