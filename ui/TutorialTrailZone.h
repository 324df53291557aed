#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/PersistentCall.h"

// A step of the first map's trail: the player walking in runs `onPlayerEnter`
// (the trail's operations on the TutorialController) once, and the zone puts
// itself away so walking back and forth cannot push the trail past the
// player. Anything else entering is ignored: a bird or the drone must not
// move the player's guide.
class TutorialTrailZone : public eng::Component {
    ENG_COMPONENT(TutorialTrailZone)
public:
    std::vector<eng::PersistentCall> onPlayerEnter;

    void fields(eng::FieldVisitor& f) override;
    void onTriggerEnter(eng::Collider& other) override;
};
