/*
 * Holds the two eye poses as static helpers shared with SetSilentMap3; enabling this component
 * puts the eyes back to rest, undoing an earlier runEyes().
 */
#include "monsters/SetCaptainQuill.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

ENG_REGISTER_COMPONENT(SetCaptainQuill);

void SetCaptainQuill::restEyes(eng::Transform& eyes) {
    eyes.setLocalPosition(kRestEyes);
    eyes.setLocalEulerAngles(kRestEyesAngles);
}

void SetCaptainQuill::runEyes(eng::Transform& eyes) {
    eyes.setLocalPosition(kRunEyes);
    eyes.setLocalEulerAngles(kRunEyesAngles);
}

void SetCaptainQuill::onEnable() {
    if (eng::Transform* e = eyesQuill.get()) restEyes(*e);
}
