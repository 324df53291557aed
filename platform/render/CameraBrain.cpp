#include "platform/render/CameraBrain.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/VirtualCamera.h"

namespace eng {

void CameraBrain::fields(FieldVisitor& f) { f("defaultBlendTime", defaultBlendTime); }

void CameraBrain::onEnable() {
    // Whatever was live before the brain woke up is taken as it stands.
    active_ = VirtualCamera::winner(world());
    hasActive_ = active_.get() != nullptr;
    blending_ = false;
    switchBlend_ = 0;
    applyPose();
}

void CameraBrain::onLateFrame() { advance(world().time().deltaTime); }

VirtualCamera* CameraBrain::activeVirtualCamera() const { return active_.get(); }

Camera* CameraBrain::camera() const {
    // One added later goes after the one found, which a search finds first
    // for as long as it lives.
    if (Camera* c = camera_.get()) return c;
    Camera* c = gameObject().getComponent<Camera>();
    camera_ = c;
    return c;
}

float CameraBrain::blendProgress() const {
    if (!blending_ || duration_ <= 0) return 1;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void CameraBrain::advance(double dt) {
    VirtualCamera* winner = VirtualCamera::winner(world());
    VirtualCamera* current = active_.get();
    if (winner != current || (hasActive_ && !current)) {
        if (winner) {
            Camera* cam = camera();
            const bool fromSomewhere = current != nullptr || hasActive_ || blending_;
            if (defaultBlendTime > 0 && fromSomewhere) {
                // Start from the pose on screen now, mid-blend or not.
                fromPosition_ = transform().position();
                fromRotation_ = transform().rotation();
                fromFov_ = cam ? cam->fieldOfView : winner->fieldOfView;
                blending_ = true;
                elapsed_ = 0;
                duration_ = defaultBlendTime;
            } else {
                blending_ = false;
            }
        } else {
            blending_ = false;
        }
        switchBlend_ = blending_ ? duration_ : 0;
        active_ = winner;
        hasActive_ = winner != nullptr;
        applyPose();
        return;  // a blend starts at its first pose in the frame of the switch
    }
    if (blending_) {
        elapsed_ += std::max(0.0, dt);
        // Frame times summing to the blend time end it despite rounding.
        if (elapsed_ >= duration_ - 1e-6) blending_ = false;
    }
    applyPose();
}

void CameraBrain::applyPose() {
    VirtualCamera* v = active_.get();
    if (!v) return;
    Vec3 pos = v->posePosition();
    Quat rot = v->poseRotation();
    float fov = v->fieldOfView;
    if (blending_ && duration_ > 0) {
        float t = blendProgress();
        t = t * t * (3 - 2 * t);
        pos = fromPosition_ + (pos - fromPosition_) * t;
        rot = glm::slerp(fromRotation_, rot, t);
        fov = fromFov_ + (fov - fromFov_) * t;
    }
    // Posed again where it already is (the second time in a frame, or a
    // camera at rest), it is not written, so what hangs below keeps its
    // cached world pose.
    Transform& t = transform();
    if (t.position() != pos) t.setPosition(pos);
    if (t.rotation() != rot) t.setRotation(rot);
    if (Camera* cam = camera()) cam->fieldOfView = fov;
}

ENG_REGISTER_COMPONENT(CameraBrain);

}  // namespace eng
