#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/physics/RoundedCast.h"

using eng::Vec3;

namespace {

// Plain references the closed forms must agree with: the distance to the core
// shape found by clamping, and the first contact along a ray found by small
// steps and bisection.
float coreBoxDistance(const eng::cast::RoundBox& s, const Vec3& p) {
    const Vec3 q = glm::inverse(s.axes) * (p - s.center);
    return glm::length(q - glm::clamp(q, -s.half, s.half));
}
float coreSegmentDistance(const eng::cast::RoundSegment& s, const Vec3& p) {
    const float y = std::clamp(p.y - s.center.y, -s.halfLength, s.halfLength);
    return glm::length(p - (s.center + Vec3(0, y, 0)));
}
template <class Dist>
float marchedContact(Dist dist, float radius, const Vec3& o, const Vec3& d, float maxT) {
    const float step = 1e-3f;
    float prev = 0;
    for (float t = step; t <= maxT + step; t += step) {
        const float tt = std::min(t, maxT);
        if (dist(o + d * tt) <= radius) {
            float lo = prev, hi = tt;
            for (int i = 0; i < 30; ++i) {
                const float mid = 0.5f * (lo + hi);
                (dist(o + d * mid) <= radius ? hi : lo) = mid;
            }
            return hi;
        }
        prev = tt;
        if (tt >= maxT) break;
    }
    return -1;
}

Vec3 unitRandom(std::mt19937& rng) {
    std::normal_distribution<float> n;
    Vec3 v(n(rng), n(rng), n(rng));
    return glm::normalize(v);
}

// Boxes standing upright at any yaw (and lying on a side), rays from all
// round: faces, edges, corners and grazing misses.
TEST(RoundedCastTest, BoxContactsMatchAMarchedReference) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    int hits = 0, misses = 0;
    for (int i = 0; i < 3000; ++i) {
        eng::cast::RoundBox s;
        s.center = Vec3(u(rng) * 4 - 2, u(rng) * 2, u(rng) * 4 - 2);
        const float yaw = u(rng) * 6.2831853f;
        glm::mat3 r = glm::mat3_cast(glm::angleAxis(yaw, Vec3(0, 1, 0)));
        if (i % 5 == 0) r = r * glm::mat3_cast(glm::angleAxis(1.5707963f, Vec3(1, 0, 0)));  // on its side
        s.axes = r;
        s.half = Vec3(0.02f + u(rng) * 2, 0.02f + u(rng) * 2, 0.02f + u(rng) * 2);
        s.radius = 0.05f + u(rng) * 0.6f;
        // Aim near the box so most rays meet it, some only just miss.
        const Vec3 from = s.center + unitRandom(rng) * (glm::length(s.half) + s.radius + 0.5f + u(rng) * 2);
        const Vec3 aim = s.center + Vec3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f) * (2.0f * s.half + 2.0f * s.radius);
        const Vec3 dir = glm::normalize(aim - from);
        const float maxT = 0.5f + u(rng) * 6;
        auto ref = [&](const Vec3& p) { return coreBoxDistance(s, p); };
        if (ref(from) <= s.radius) continue;
        Vec3 n;
        const float t = eng::cast::firstContact(s, from, dir, maxT, n);
        const float want = marchedContact(ref, s.radius, from, dir, maxT);
        SCOPED_TRACE(i);
        if (want < 0) {
            // Grazing rays may be a hair either side of the surface.
            if (t >= 0) {
                EXPECT_NEAR(ref(from + dir * t), s.radius, 2e-3f);
            }
            ++misses;
            continue;
        }
        ASSERT_GE(t, 0) << "missed a contact at " << want;
        EXPECT_NEAR(t, want, 2e-3f);
        // The normal points from the core's nearest point to the contact.
        const Vec3 p = from + dir * t;
        const Vec3 q = glm::inverse(s.axes) * (p - s.center);
        const Vec3 wantN = glm::normalize(s.axes * (q - glm::clamp(q, -s.half, s.half)));
        EXPECT_GT(glm::dot(n, wantN), 0.999f);
        EXPECT_LT(glm::dot(n, dir), 0.0f);
        ++hits;
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 100);
}

TEST(RoundedCastTest, SegmentContactsMatchAMarchedReference) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        eng::cast::RoundSegment s;
        s.center = Vec3(u(rng) * 4 - 2, u(rng) * 2, u(rng) * 4 - 2);
        s.halfLength = i % 4 == 0 ? 0.0f : u(rng) * 2;  // a sphere, or a capsule
        s.radius = 0.1f + u(rng);
        const Vec3 from = s.center + unitRandom(rng) * (s.halfLength + s.radius + 0.3f + u(rng) * 2);
        const Vec3 aim = s.center + Vec3(u(rng) - 0.5f, (u(rng) - 0.5f) * (1 + s.halfLength), u(rng) - 0.5f) * 2.0f;
        const Vec3 dir = glm::normalize(aim - from);
        const float maxT = 0.5f + u(rng) * 6;
        auto ref = [&](const Vec3& p) { return coreSegmentDistance(s, p); };
        if (ref(from) <= s.radius) continue;
        Vec3 n;
        const float t = eng::cast::firstContact(s, from, dir, maxT, n);
        const float want = marchedContact(ref, s.radius, from, dir, maxT);
        SCOPED_TRACE(i);
        if (want < 0) {
            if (t >= 0) {
                EXPECT_NEAR(ref(from + dir * t), s.radius, 2e-3f);
            }
            continue;
        }
        ASSERT_GE(t, 0) << "missed a contact at " << want;
        EXPECT_NEAR(t, want, 2e-3f);
        EXPECT_LT(glm::dot(n, dir), 0.0f);
        ++hits;
    }
    EXPECT_GT(hits, 1000);
}

// Touching or inside at the start: a move further in stops at once, a move
// out or along the surface is free; distances inside are negative with the
// nearest way out.
TEST(RoundedCastTest, StartingInContact) {
    eng::cast::RoundBox box;
    box.half = Vec3(1, 1, 1);
    box.radius = 0.5f;
    eng::cast::RoundSegment seg;
    seg.halfLength = 1;
    seg.radius = 0.5f;
    struct Case {
        const char* what;
        float x;  // from the surface on +x, outward
        Vec3 dir;
        float want;  // -1: free
    } cases[] = {
        {"inside, heading in", -0.2f, {-1, 0, 0}, 0},
        {"inside, heading out", -0.2f, {1, 0, 0}, -1},
        {"on the surface, along it", 0, {0, 0, 1}, -1},
        {"on the surface, into it", 0, {-0.6f, 0, 0.8f}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 n;
        EXPECT_EQ(eng::cast::firstContact(box, {1.5f + c.x, 0, 0}, c.dir, 2, n), c.want);
        EXPECT_EQ(eng::cast::firstContact(seg, {0.5f + c.x, 0, 0}, c.dir, 2, n), c.want);
    }
    Vec3 n;
    EXPECT_NEAR(eng::cast::signedDistance(box, {0.2f, 0.9f, 0}, n), -0.6f, 1e-6f);
    EXPECT_EQ(n, Vec3(0, 1, 0));
    EXPECT_NEAR(eng::cast::signedDistance(seg, {0.2f, -1.3f, 0}, n), glm::length(Vec3(0.2f, -0.3f, 0)) - 0.5f, 1e-6f);
    EXPECT_NEAR(n.y, -0.3f / glm::length(Vec3(0.2f, -0.3f, 0)), 1e-5f);
}

}  // namespace
