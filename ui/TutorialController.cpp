/*
 * Steps an index along a list of markers, hiding the old one and showing the next. Single markers
 * are switched through show, which checks the range and logs an index that has no marker. The egg
 * and hide calls only switch the current marker off.
 */
#include "ui/TutorialController.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

ENG_REGISTER_COMPONENT(TutorialController);

void TutorialController::fields(eng::FieldVisitor& f) {
    f("footBloodPre", footBloodPre);
    f("vtTutorial", vtTutorial);
}

void TutorialController::methods(eng::MethodVisitor& m) {
    m("SetTutorials", this, &TutorialController::SetTutorials);
    m("SetTutorialsEgg", this, &TutorialController::SetTutorialsEgg);
    m("HideTutorials", this, &TutorialController::HideTutorials);
    m("SetTutorialsAds", this, &TutorialController::SetTutorialsAds);
}

void TutorialController::onCreate() {
    ins = this;
}

void TutorialController::onDestroy() {
    if (ins.get() == this) ins.reset();
}

void TutorialController::show(int32_t index, bool on) {
    if (index < 0 || static_cast<size_t>(index) >= footBloodPre.size()) {
        // A scene event past the end of the trail: say where rather than
        // read past the markers.
        eng::Log::error(gameObject().path() + ": TutorialController has no marker " + std::to_string(index) + " (" +
                        std::to_string(footBloodPre.size()) + " in footBloodPre)");
        return;
    }
    if (eng::GameObject* g = footBloodPre[static_cast<size_t>(index)].get()) g->setActive(on);
}

void TutorialController::SetTutorials() {
    // The old marker is hidden before the index moves, since the index is the only record of it.
    // From 1, marker 1 goes off, the index becomes 2 and marker 2 comes on.
    show(vtTutorial, false);
    ++vtTutorial;
    show(vtTutorial, true);
}

void TutorialController::SetTutorialsEgg() {
    // The index stays put, so a later SetTutorials goes on to the marker after this one.
    show(vtTutorial, false);
}

void TutorialController::HideTutorials() {
    show(vtTutorial, false);
}

void TutorialController::SetTutorialsAds() {
    for (auto& m : footBloodPre)
        if (eng::GameObject* g = m.get()) g->setActive(false);
    // Going through show means a trail of fewer than four markers logs an error instead of reading
    // past the list.
    show(3, true);
}
