#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/Transform.h"

namespace eng {
class DestinationFollower;
class MeshRenderer;
class NavMeshAgent;
}  // namespace eng

// A bird of the third map's flock wandering about its area: it heads for a
// random point of the area's box and picks another once within a metre.
class BirdMapThreeController : public eng::Component {
    ENG_COMPONENT(BirdMapThreeController)
public:
    static constexpr float kReached = 1;
    eng::Ref<eng::Transform> targetBird;
    eng::Ref<eng::NavMeshAgent> pathAgent;
    eng::Ref<eng::DestinationFollower> targetFollower;  // not used
    eng::Ref<eng::MeshRenderer> locationMove;
    eng::Vec3 target{0, 0, 0};  // not used

    void MoveBirdChild();
    // The world box of a renderer's unit primitive: centre and half extents.
    static void worldBox(const eng::Transform& t, eng::Vec3& centre, eng::Vec3& half);

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;
};
