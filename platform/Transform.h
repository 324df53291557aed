#pragma once
#include <cstdint>
#include <vector>

#include "platform/MathTypes.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;

// World position, rotation and (lossy) scale of a transform.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};

// Hears when a transform's world pose goes out of date: it goes on its queue
// once until the reader takes it off, so a reader of many transforms (the
// physics step) visits only those that moved instead of asking each one.
struct TransformListener {
    TransformListener* nextListener = nullptr;
    std::vector<TransformListener*>* queue = nullptr;
    bool queued = false;
    void moved() {
        if (queued || !queue) return;
        queued = true;
        queue->push_back(this);
    }
};

// Position, rotation and scale of a scene object relative to its parent.
// Units are metres; angles at the API are degrees.
//
// The world matrix, rotation and scale are kept from the last time they were
// asked for and worked out again only after this transform or one above it
// changed: every write (and a change of parent) marks the transform and all
// below it dirty. A dirty transform's children are always dirty too, so
// marking stops at the first one that already is.
class Transform : public Handled {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        markDirty();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        markDirty();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        markDirty();
    }
    // All three at once (an animator posing a child), marked moved once.
    void setLocalPose(const Vec3& p, const Quat& q, const Vec3& s) {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
        localScale_ = s;
        markDirty();
    }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& deg) {
        localRotation_ = eulerToQuat(deg);
        markDirty();
    }

    Vec3 position() const;
    Quat rotation() const {
        refresh();
        return worldRotation_;
    }
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    Vec3 lossyScale() const {
        refresh();
        return worldScale_;
    }
    Pose worldPose() const { return {position(), rotation(), lossyScale()}; }
    void setPosition(const Vec3& worldPos);
    void setRotation(const Quat& worldRot);
    void setEulerAngles(const Vec3& deg) { setRotation(eulerToQuat(deg)); }

    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 forward() const { return rotation() * kForward; }

    Mat4 localMatrix() const;
    const Mat4& localToWorld() const {
        refresh();
        return worldMatrix_;
    }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    void lookAt(const Vec3& worldTarget, const Vec3& up = kUp);

    // Whether the cached world values are out of date (for tests).
    bool worldDirty() const { return dirty_; }
    // Changes each time the world values go out of date, so a reader that
    // noted it knows whether anything moved since (the physics step).
    uint32_t worldVersion() const { return version_; }
    // `l` hears every time this transform's world values go out of date
    // (a write to it or to one above it), until it is removed.
    void addListener(TransformListener& l) const;
    void removeListener(TransformListener& l) const;

private:
    friend class GameObject;  // marks its transform when the parent changes
    void markDirty();
    void refresh() const {
        if (dirty_) recompute();
    }
    void recompute() const;

    GameObject* owner_;
    // Beside the local values, so a reader asking whether anything moved
    // (the physics step, for every collider) reads one cache line.
    mutable bool dirty_ = true;
    uint32_t version_ = 0;
    mutable TransformListener* listeners_ = nullptr;  // hearing is not writing
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 worldMatrix_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace eng
