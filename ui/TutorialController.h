#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"

// The trail of markers that leads the player through the first map; one
// marker is shown at a time and the map's events move it along.
class TutorialController : public eng::Component {
    ENG_COMPONENT(TutorialController)
public:
    static inline eng::Ref<TutorialController> ins;

    std::vector<eng::Ref<eng::GameObject>> footBloodPre;  // the markers, in route order
    int32_t vtTutorial = 0;                               // the marker shown

    void SetTutorials();
    void SetTutorialsEgg();
    void HideTutorials();
    void SetTutorialsAds();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onDestroy() override;

private:
    void show(int32_t index, bool on);
};
