#pragma once
#include <string>
#include <vector>

#include "interaction/Items.h"
#include "platform/TweenSystem.h"

// Wall buttons, key-card readers and the doors they drive. A reader takes the
// colour of its key; pressing a button can turn other buttons' lamps green or
// red and lock or unlock them. The first map's scripted buttons live here: a
// button that wakes the next one, two key-card readers (the first starts the
// chair ride that brings the birds, the second sends the chasing monster
// away) and the path button that sends the chair along its path.
class ButtonDoor : public Items {
    ENG_COMPONENT(ButtonDoor)
public:
    std::vector<eng::Color> colorButtonDoorKey;
    eng::AssetRef<eng::Material> materialButtonDoorKey;
    std::vector<eng::Ref<ButtonDoor>> changeColorObjs;
    eng::Ref<ButtonDoor> changColorObj;
    std::vector<eng::Ref<ButtonDoor>> canPickButton2;
    eng::Ref<ButtonDoor> canPickButton1;
    bool doorKey = false;
    bool buttonMap2 = false;
    bool elevator = false;
    bool moveBirds = false;
    std::vector<eng::Vec3> posMoveChair;     // chair path, first stage (local)
    std::vector<eng::Vec3> posMoveChairEnd;  // second and third stages (local)
    eng::Ref<eng::GameObject> birds;
    eng::Ref<eng::Transform> posMoveBirds;
    eng::Ref<eng::Transform> parentBirds;
    // The three stages of the chair ride and the ids they are tagged with.
    eng::Tween sequence, sequence1, sequence2;
    std::string uid, uid1, uid2;

    void FlickerButton() override { Items::FlickerButton(); }
    void MoveDoor() override { Items::MoveDoor(); }
    void MoveObj() override;
    void RotationObj() override { Items::RotationObj(); }
    void CheckTallyBoxMoveAnim() override { Items::CheckTallyBoxMoveAnim(); }
    void SetActiveButton1Map1() override;
    void SetActiveButtonKey1Map1() override;
    void SetActiveButtonKey2Map1() override;
    void ClickButtonMovePath() override;
    void SpeechItemMap() override { Items::SpeechItemMap(); }

    eng::Routine IEMoveChair1();
    void StopScalingAnimation();
    void StopScalingAnimation1();
    void StopScalingAnimation2();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onFirstFrame() override;

private:
    bool keyHeld() const;
    void stage2();
    void stage3();
    std::string freshId();
};
