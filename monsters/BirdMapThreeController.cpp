/*
 * Keeps a bird flying between random points of a box. MoveBirdChild moves the targetBird marker
 * and sends the agent to it, first on enable and then each time onFrame finds the bird within
 * kReached of the marker.
 */
#include "monsters/BirdMapThreeController.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/MeshRenderer.h"

ENG_REGISTER_COMPONENT(BirdMapThreeController);

void BirdMapThreeController::fields(eng::FieldVisitor& f) {
    f("targetBird", targetBird);
    f("pathAgent", pathAgent);
    f("targetFollower", targetFollower);
    f("locationMove", locationMove);
    f("target", target);
}

void BirdMapThreeController::methods(eng::MethodVisitor& m) {
    m("MoveBirdChild", this, &BirdMapThreeController::MoveBirdChild);
}

void BirdMapThreeController::worldBox(const eng::Transform& t, eng::Vec3& centre, eng::Vec3& half) {
    const eng::Mat4 m = t.localToWorld();
    centre = eng::Vec3(m[3]);
    half = eng::Vec3(0);
    // Each matrix column is one box axis in world space, and half of its absolute value adds to
    // the extents. A scale of (10, 2, 4) gives (5, 1, 2); turned 90 degrees about y it gives (2,
    // 1, 5).
    for (int axis = 0; axis < 3; ++axis) half += glm::abs(eng::Vec3(m[axis])) * 0.5f;
}

void BirdMapThreeController::onEnable() { MoveBirdChild(); }

void BirdMapThreeController::MoveBirdChild() {
    eng::MeshRenderer* area = locationMove.get();
    eng::Transform* t = targetBird.get();
    if (!area || !t) return;
    eng::Vec3 c, e;
    worldBox(area->transform(), c, e);
    eng::Random& r = world().random();
    // The offset is drawn per world axis, so in a rotated area the point can fall outside the area
    // itself but stays in its world box.
    const eng::Vec3 d{r.range(-e.x, e.x), r.range(-e.y, e.y), r.range(-e.z, e.z)};
    t->setPosition(c + d);
    if (eng::NavMeshAgent* a = pathAgent.get())
        if (a->isActiveAndEnabled()) a->setDestination(t->position());
}

void BirdMapThreeController::onFrame() {
    eng::Transform* t = targetBird.get();
    if (t && glm::distance(transform().position(), t->position()) <= kReached) MoveBirdChild();
}
