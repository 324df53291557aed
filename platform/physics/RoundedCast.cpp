#include "platform/physics/RoundedCast.h"

#include <algorithm>
#include <cmath>

namespace eng::cast {

namespace {

constexpr float kHeadingIn = -1e-4f;  // dir . normal below this heads into a surface
constexpr float kParallel = 1e-12f;

// Entry of the ray into a sphere of radius r about c; -1 when it misses or
// the sphere lies behind. Assumes |d| = 1.
float sphereEntry(const Vec3& o, const Vec3& d, const Vec3& c, float r) {
    const Vec3 oc = o - c;
    const float b = glm::dot(oc, d);
    const float cc = glm::dot(oc, oc) - r * r;
    const float h = b * b - cc;
    if (h < 0) return -1;
    const float t = -b - std::sqrt(h);
    return t >= 0 ? t : (cc <= 0 ? 0.0f : -1.0f);
}

// Entry into an infinite cylinder of radius r whose axis is coordinate `axis`
// through `c` (the axis coordinate of c is ignored); -1 when it misses.
float cylinderEntry(const Vec3& o, const Vec3& d, const Vec3& c, float r, int axis) {
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const float ox = o[i] - c[i], oy = o[j] - c[j];
    const float a = d[i] * d[i] + d[j] * d[j];
    if (a < kParallel) return -1;  // along the axis: the ends decide
    const float b = ox * d[i] + oy * d[j];
    const float cc = ox * ox + oy * oy - r * r;
    const float h = b * b - a * cc;
    if (h < 0) return -1;
    const float t = (-b - std::sqrt(h)) / a;
    return t >= 0 ? t : (cc <= 0 ? 0.0f : -1.0f);
}

// Shared tail of both casts: a start on or in the shape.
float startContact(float sd, const Vec3& n, const Vec3& dir, Vec3& normal) {
    (void)sd;
    if (glm::dot(n, dir) >= kHeadingIn) return -1;
    normal = n;
    return 0;
}

}  // namespace

float signedDistance(const RoundBox& s, const Vec3& p, Vec3& normal) {
    const Vec3 q = glm::transpose(s.axes) * (p - s.center);
    const Vec3 aq = glm::abs(q);
    const Vec3 d = aq - s.half;
    const Vec3 sgn(q.x < 0 ? -1.0f : 1.0f, q.y < 0 ? -1.0f : 1.0f, q.z < 0 ? -1.0f : 1.0f);
    const Vec3 outside = glm::max(d, Vec3(0));
    const float len = glm::length(outside);
    if (len > 0) {
        normal = s.axes * (sgn * outside / len);
        return len - s.radius;
    }
    // Inside the core box: out through the nearest face.
    int k = 0;
    if (d.y > d[k]) k = 1;
    if (d.z > d[k]) k = 2;
    Vec3 local(0);
    local[k] = sgn[k];
    normal = s.axes * local;
    return d[k] - s.radius;
}

float signedDistance(const RoundSegment& s, const Vec3& p, Vec3& normal) {
    const Vec3 rel = p - s.center;
    const Vec3 v(rel.x, rel.y - std::clamp(rel.y, -s.halfLength, s.halfLength), rel.z);
    const float len = glm::length(v);
    if (len > 1e-7f) {
        normal = v / len;
    } else {
        // On the core segment itself: any way out is as short; take a level one.
        normal = kRight;
    }
    return len - s.radius;
}

float firstContact(const RoundBox& s, const Vec3& origin, const Vec3& dir, float maxT, Vec3& normal) {
    Vec3 n;
    const float sd = signedDistance(s, origin, n);
    if (sd <= 0) return startContact(sd, n, dir, normal);

    const glm::mat3 toLocal = glm::transpose(s.axes);
    const Vec3 o = toLocal * (origin - s.center);
    const Vec3 d = toLocal * dir;
    const Vec3 big = s.half + Vec3(s.radius);

    // The box grown by the radius on every side holds the whole shape: the
    // ray must enter it first, and where it does decides the rest.
    float tN = -1e30f, tF = 1e30f;
    int entryAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) {
            if (std::fabs(o[i]) > big[i]) return -1;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t0 = (-big[i] - o[i]) * inv, t1 = (big[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tN) {
            tN = t0;
            entryAxis = i;
        }
        tF = std::min(tF, t1);
    }
    if (tN > tF || tF < 0 || tN > maxT) return -1;
    const float t0 = std::max(tN, 0.0f);
    const Vec3 q = o + d * t0;

    // On a flat face: its normal is the entry axis.
    if (tN >= 0 && entryAxis >= 0) {
        bool onFace = true;
        for (int i = 0; i < 3; ++i)
            if (i != entryAxis && std::fabs(q[i]) > s.half[i]) onFace = false;
        if (onFace) {
            Vec3 local(0);
            local[entryAxis] = q[entryAxis] < 0 ? -1.0f : 1.0f;
            normal = s.axes * local;
            return tN;
        }
    }

    // Otherwise the ray is in a rounded band of one corner: it meets that
    // corner's sphere or one of its three edges, or nothing.
    const Vec3 sgn(q.x < 0 ? -1.0f : 1.0f, q.y < 0 ? -1.0f : 1.0f, q.z < 0 ? -1.0f : 1.0f);
    const Vec3 corner = sgn * s.half;
    float best = sphereEntry(o, d, corner, s.radius);
    for (int axis = 0; axis < 3; ++axis) {
        const float t = cylinderEntry(o, d, corner, s.radius, axis);
        if (t < 0 || (best >= 0 && t >= best)) continue;
        if (std::fabs(o[axis] + d[axis] * t) <= s.half[axis]) best = t;
    }
    if (best < 0 || best > maxT) return -1;
    const Vec3 p = o + d * best;
    const Vec3 onCore = glm::clamp(p, -s.half, s.half);
    const Vec3 v = p - onCore;
    const float len = glm::length(v);
    normal = len > 1e-7f ? s.axes * (v / len) : -dir;
    return best;
}

float firstContact(const RoundSegment& s, const Vec3& origin, const Vec3& dir, float maxT, Vec3& normal) {
    Vec3 n;
    const float sd = signedDistance(s, origin, n);
    if (sd <= 0) return startContact(sd, n, dir, normal);

    // The shape is a finite cylinder and the spheres at its ends; the first
    // of their entries is the shape's.
    const Vec3 top = s.center + Vec3(0, s.halfLength, 0), bottom = s.center - Vec3(0, s.halfLength, 0);
    float best = -1;
    const float tc = cylinderEntry(origin, dir, s.center, s.radius, 1);
    if (tc >= 0 && std::fabs(origin.y + dir.y * tc - s.center.y) <= s.halfLength) best = tc;
    for (const Vec3& end : {top, bottom}) {
        const float t = sphereEntry(origin, dir, end, s.radius);
        if (t >= 0 && (best < 0 || t < best)) best = t;
    }
    if (best < 0 || best > maxT) return -1;
    signedDistance(s, origin + dir * best, normal);
    return best;
}

}  // namespace eng::cast
