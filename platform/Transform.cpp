/*
 * Stores position, rotation and scale relative to the parent and derives the world values from
 * them on demand. Setters change the local values and call markDirty(), which flags the whole
 * subtree; recompute() later rebuilds the cached world values from the parent's and clears the
 * flag.
 */
#include "platform/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Assert.h"
#include "platform/GameObject.h"

namespace eng {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localMatrix() const {
    // Scale applies to a point first, then rotation, then translation: with scale 2, no rotation
    // and an offset of (1, 0, 0), the point (1, 0, 0) lands on (3, 0, 0).
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

void Transform::markDirty() {
    // Stopping here relies on the children of a dirty transform being dirty too, which holds
    // because recompute() refreshes the parent before clearing its own flag. Listeners therefore
    // hear once per recompute, not once per change.
    if (dirty_) return;
    dirty_ = true;
    ++version_;
    for (TransformListener* l = listeners_; l; l = l->nextListener) l->moved();
    for (auto& c : owner_->children()) c->transform().markDirty();
}

void Transform::addListener(TransformListener& l) const {
    ENG_ASSERT(l.nextListener == nullptr && listeners_ != &l, "a transform listener added twice");
    l.nextListener = listeners_;
    listeners_ = &l;
}

void Transform::removeListener(TransformListener& l) const {
    for (TransformListener** p = &listeners_; *p; p = &(*p)->nextListener)
        if (*p == &l) {
            *p = l.nextListener;
            // Cleared so that the listener passes the assertion in addListener() if it is added
            // again.
            l.nextListener = nullptr;
            return;
        }
}

void Transform::recompute() const {
    // The same products as walking up the hierarchy each time, so the values
    // do not depend on when they were cached.
    if (const Transform* p = parent()) {
        p->refresh();
        worldMatrix_ = p->worldMatrix_ * localMatrix();
        worldRotation_ = p->worldRotation_ * localRotation_;
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        worldMatrix_ = localMatrix();
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

void Transform::setPosition(const Vec3& worldPos) {
    const Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(worldPos) : worldPos;
    markDirty();
}

void Transform::setRotation(const Quat& worldRot) {
    const Transform* p = parent();
    // Removes the parent's turn: a world turn of 120 degrees under a parent turned 90 about the
    // same axis is stored as 30.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * worldRot : worldRot);
    markDirty();
}

void Transform::lookAt(const Vec3& worldTarget, const Vec3& up) {
    const Vec3 dir = worldTarget - position();
    // A target at the transform's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, up));
}

}  // namespace eng
