/*
 * Converts between world, viewport and screen points, and builds the view and projection matrices
 * from the transform and lens fields. The screen versions wrap the viewport ones, scaling by the
 * world's screen size. Nothing is cached, so changes to the pose or field of view count at once.
 */
#include "platform/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace eng {

float Camera::aspect() const {
    const World& w = world();
    // A screen without height counts as square, which avoids a division by zero.
    return w.screenHeight() > 0 ? static_cast<float>(w.screenWidth()) / static_cast<float>(w.screenHeight()) : 1.0f;
}

Ray Camera::viewportPointToRay(Vec2 vp) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Maps 0..1 to -1..1, then to the offset at depth 1: at 60 degrees and 16:9 the right edge
    // gives 0.577 * 1.778, about 1.03.
    const float x = (vp.x * 2 - 1) * tanHalf * aspect();
    const float y = (vp.y * 2 - 1) * tanHalf;
    const Transform& t = transform();
    Ray r;
    r.direction = glm::normalize(t.rotation() * Vec3(x, y, 1));
    // The near distance is measured along the ray, so off-centre rays start slightly short of the
    // near plane.
    r.origin = t.position() + r.direction * nearClipPlane;
    return r;
}

Ray Camera::screenPointToRay(Vec2 s) const {
    const World& w = world();
    return viewportPointToRay({s.x / static_cast<float>(w.screenWidth()), s.y / static_cast<float>(w.screenHeight())});
}

Vec3 Camera::worldToViewportPoint(const Vec3& p) const {
    Vec3 local = glm::inverse(transform().rotation()) * (p - transform().position());
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point level with the camera has no projection; the centre is returned to avoid dividing by
    // almost zero.
    if (std::abs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
    // Behind the camera z is negative and flips x and y, so callers must check z before using
    // them.
    float x = local.x / (local.z * tanHalf * aspect());
    float y = local.y / (local.z * tanHalf);
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
    Vec3 v = worldToViewportPoint(p);
    return {v.x * static_cast<float>(world().screenWidth()), v.y * static_cast<float>(world().screenHeight()), v.z};
}

Mat4 Camera::viewMatrix() const {
    // Left-handed view: camera looks down +Z.
    const Transform& t = transform();
    Vec3 pos = t.position();
    return glm::lookAtLH(pos, pos + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const {
    // Left-handed to match viewMatrix(), with clip depth running from -1 to 1.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Camera* Camera::main(World& w) {
    std::vector<Camera*> cams;
    w.findComponents<Camera>(cams);
    for (Camera* c : cams)
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

ENG_REGISTER_COMPONENT(Camera);

}  // namespace eng


