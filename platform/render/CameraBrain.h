#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/Ref.h"

namespace eng {

class Camera;
class VirtualCamera;

// Sits on the main camera and drives it from the virtual cameras: the winner
// (see VirtualCamera::winner) is followed every frame; when the winner
// changes, the camera blends from where it is to the new camera over
// `defaultBlendTime` game seconds (ease in and out), position, rotation and
// field of view together. A blend time of 0 cuts. A switch during a blend
// starts from the pose reached so far. With no live virtual camera the camera
// stays where it was left.
class CameraBrain : public Component {
    ENG_COMPONENT(CameraBrain)
public:
    float defaultBlendTime = 2;

    void fields(FieldVisitor& f) override;
    void onEnable() override;
    void onLateFrame() override;

    // Advances by `dt` game seconds and places the camera (onLateFrame does
    // this with the frame's time).
    void advance(double dt);
    // Places the camera again from the cameras' current poses without moving
    // time on (the renderer calls this just before drawing).
    void applyPose();

    VirtualCamera* activeVirtualCamera() const;
    bool isBlending() const { return blending_; }
    // 0 at the start of a blend, 1 at its end (1 when not blending).
    float blendProgress() const;
    // The blend time the switch to the live camera used: 0 when it cut.
    double switchBlendTime() const { return switchBlend_; }
    void setDefaultBlendTime(float seconds) { defaultBlendTime = seconds; }

private:
    Camera* camera() const;
    // The camera on this object found last time (posed twice a frame: the
    // view ray's look and the late frame).
    mutable Ref<Camera> camera_;
    Ref<VirtualCamera> active_;
    bool hasActive_ = false;
    bool blending_ = false;
    double elapsed_ = 0, duration_ = 0, switchBlend_ = 0;
    Vec3 fromPosition_{0, 0, 0};
    Quat fromRotation_{1, 0, 0, 0};
    float fromFov_ = 60;
};

}  // namespace eng
