/*
 * Keeps one process-wide list of enabled cameras, which enabling, disabling and destruction
 * maintain, and picks from it the camera a given world should film from, by priority and then by a
 * stamp taken at enabling.
 */
#include "platform/render/VirtualCamera.h"

#include <algorithm>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace eng {

namespace {
// Live cameras of every world; a handful at most, so a flat list.
std::vector<VirtualCamera*>& liveCameras() {
    static std::vector<VirtualCamera*> v;
    return v;
}
uint64_t gNextStamp = 1;
}  // namespace

void VirtualCamera::fields(FieldVisitor& f) {
    f("priority", priority);
    f("fieldOfView", fieldOfView);
    f("lookAt", lookAt);
}

void VirtualCamera::onEnable() {
    live_ = true;
    // Every enable takes a new stamp, so a camera switched off and on again beats its equals in
    // priority.
    stamp_ = gNextStamp++;
    auto& v = liveCameras();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void VirtualCamera::onDisable() {
    live_ = false;
    auto& v = liveCameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// A world torn down as a whole may not disable its objects one by one first.
VirtualCamera::~VirtualCamera() {
    auto& v = liveCameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Vec3 VirtualCamera::posePosition() const { return transform().position(); }

Quat VirtualCamera::poseRotation() const {
    if (Transform* t = lookAt.get()) {
        Vec3 d = t->position() - transform().position();
        // A target within about 1e-5 units gives no usable direction to normalize, so the object's
        // own rotation stands.
        if (glm::dot(d, d) > 1e-10f) return lookRotation(glm::normalize(d), kUp);
    }
    return transform().rotation();
}

VirtualCamera* VirtualCamera::winner(const World& world) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : liveCameras()) {
        if (&c->world() != &world || !c->live_) continue;
        // Priority 10 with stamp 7 beats priority 10 with stamp 3, but loses to priority 11 with
        // stamp 1.
        if (!best || c->priority > best->priority || (c->priority == best->priority && c->stamp_ > best->stamp_)) best = c;
    }
    return best;
}

ENG_REGISTER_COMPONENT(VirtualCamera);

}  // namespace eng
