#pragma once
#include <vector>

#include "ui/UIControl.h"

class ChooseChapter;

// The home screen: play continues at the furthest unlocked map, the chapter
// buttons replay unlocked maps, and the settings button opens its popup.
class HomeUI : public UIControl {
    ENG_COMPONENT(HomeUI)
public:
    std::vector<eng::Ref<ChooseChapter>> chooseChapter;  // index = map index

    // Starts map LEVEL, with the intro unless it was marked as watched.
    void PlayGame();
    void ShowSettings();
    // Locks every chapter button, then unlocks the first LEVEL + 1.
    void SpawnChapter();
    // First-run look sensitivity and the walking speed.
    void UpdateSettingsSound();

    static constexpr float kWalkingSpeed = 15;
    static constexpr float kFirstRunSensitivity = 0.5f;

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFirstFrame() override;

private:
    eng::Routine IeHoldRewards();
};
