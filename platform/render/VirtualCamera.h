#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/MathTypes.h"

namespace eng {

class World;

// A place to film from. The game turns virtual cameras on and off through
// their objects; the main camera's CameraBrain follows the one that went live
// most recently (higher `priority` first, when scenes set it). The pose is the
// object's world position and rotation, turned towards `lookAt` when set.
class VirtualCamera : public Component {
    ENG_COMPONENT(VirtualCamera)
public:
    int32_t priority = 10;
    float fieldOfView = 60;  // vertical, degrees
    Ref<Transform> lookAt;

    void fields(FieldVisitor& f) override;
    ~VirtualCamera() override;
    void onEnable() override;
    void onDisable() override;

    bool isLive() const { return live_; }
    // Larger for cameras that went live later.
    uint64_t activationStamp() const { return stamp_; }
    Vec3 posePosition() const;
    Quat poseRotation() const;

    // The live camera that wins in `world`: highest priority, then the most
    // recently activated; nullptr when none is live.
    static VirtualCamera* winner(const World& world);

private:
    bool live_ = false;
    uint64_t stamp_ = 0;
};

}  // namespace eng
