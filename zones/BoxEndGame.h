#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

// One group of end lamps, lit together.
struct LampEnd {
    static constexpr const char* kRecordName = "LampEnd";
    std::vector<eng::Ref<eng::GameObject>> lamp;
    void fields(eng::FieldVisitor& f) { f("lamp", lamp); }
};

// The lamps ending: walking in shows the ending camera, lights the lamp
// groups one after another, then the final light, and finishes the map.
class BoxEndGame : public eng::Component {
    ENG_COMPONENT(BoxEndGame)
public:
    eng::Ref<eng::GameObject> cam;
    std::vector<LampEnd> lampEnds;
    eng::Ref<eng::GameObject> lamp;

    // What entering does, for the object that came in.
    void Enter(eng::GameObject& other);
    eng::Routine IeEndGame();

    void fields(eng::FieldVisitor& f) override {
        f("cam", cam);
        f("lampEnds", lampEnds);
        f("lamp", lamp);
    }
    void onTriggerEnter(eng::Collider& other) override;
};
