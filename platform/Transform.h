#pragma once
#include "platform/MathTypes.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent.
// Units are metres; angles at the API are degrees.
class Transform : public Handled {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& deg) { localRotation_ = eulerToQuat(deg); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& worldPos);
    void setRotation(const Quat& worldRot);
    void setEulerAngles(const Vec3& deg) { setRotation(eulerToQuat(deg)); }

    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 forward() const { return rotation() * kForward; }

    Mat4 localMatrix() const;
    Mat4 localToWorld() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    void lookAt(const Vec3& worldTarget, const Vec3& up = kUp);

private:
    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace eng
