#include "platform/MathTypes.h"

#include <cmath>

namespace eng {
namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quat eulerToQuat(const Vec3& d) {
    // An axis turned by exactly 0 is the identity, and a product with the
    // identity is exact: leaving it out gives the same quaternion without its
    // sine and cosine (most angles in the data turn about one axis).
    const Vec3 r = glm::radians(d);
    Quat q(1, 0, 0, 0);
    bool any = false;
    if (r.y != 0) {
        q = glm::angleAxis(r.y, kUp);
        any = true;
    }
    if (r.x != 0) {
        const Quat qx = glm::angleAxis(r.x, kRight);
        q = any ? q * qx : qx;
        any = true;
    }
    if (r.z != 0) {
        const Quat qz = glm::angleAxis(r.z, kForward);
        q = any ? q * qz : qz;
    }
    return q;
}

Vec3 quatToEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; m[col][row] in glm.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[2][1] = -sin(pitch)
    const float sp = -m[2][1];
    float pitch, yaw, roll;
    if (std::fabs(sp) > 0.9999f) {
        pitch = std::copysign(glm::half_pi<float>(), sp);
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    } else {
        pitch = std::asin(sp);
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(yaw)), wrap360(glm::degrees(roll))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = glm::length(forward) > 1e-6f ? glm::normalize(forward) : kForward;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);
    if (glm::length(r) < 1e-6f) r = kRight;
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where +X, +Y, +Z go
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace eng
