/*
 * Declares a zone whose trigger and bindable ChangeCam lead to the same camera look, with
 * `rotationCam` deciding whether it runs.
 */
#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace eng {
class BoxCollider;
}

enum class RotationCam : int32_t { NONE = 0, CamRotationWhiteMap3 = 1 };
ENG_ENUM_NAMES(RotationCam, {"NONE", 0}, {"CamRotationWhiteMap3", 1})

// A two-second look through another camera when the player walks in.
class BoxRotationCamera : public eng::Component {
    ENG_COMPONENT(BoxRotationCamera)
public:
    eng::Ref<eng::GameObject> cam;
    eng::Ref<eng::BoxCollider> boxCollider;
    // Left at NONE, the zone still logs the player's entry but starts no look.
    RotationCam rotationCam = RotationCam::NONE;

    void ChangeCam();
    eng::Routine IeChangeCam();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onTriggerEnter(eng::Collider& other) override;
};
