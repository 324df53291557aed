#pragma once
// Closed-form casts of a point against rounded shapes, for the character
// controller. An upright capsule swept against a box that stands upright (one
// of its axes vertical), a sphere or an upright capsule meets exactly the
// places its centre line may not enter: the other shape grown by the capsule,
// which is a rounded box or a rounded vertical segment. Casting the capsule's
// centre against that is a few planes, cylinders and spheres instead of an
// iterative convex sweep. Pure math, no physics library.
#include "platform/MathTypes.h"

namespace eng::cast {

// A box of half extents `half` (columns of `axes` are its axes in world
// space, unit length) grown by `radius` in every direction.
struct RoundBox {
    Vec3 center{0, 0, 0};
    glm::mat3 axes{1.0f};
    Vec3 half{0, 0, 0};
    float radius = 0;
};

// A vertical segment of half length `halfLength` about `center`, grown by
// `radius`.
struct RoundSegment {
    Vec3 center{0, 0, 0};
    float halfLength = 0;
    float radius = 0;
};

// Distance from `p` to the shape's surface, negative inside; `normal` is the
// unit direction in which the distance grows fastest (out of the shape).
float signedDistance(const RoundBox& s, const Vec3& p, Vec3& normal);
float signedDistance(const RoundSegment& s, const Vec3& p, Vec3& normal);

// The first t in [0, maxT] at which `origin + t * dir` (dir of unit length)
// reaches the shape, with the surface normal there; -1 when it does not.
// Starting on or inside the shape counts as a contact at 0 only when `dir`
// heads further in, so a move away from (or along) a surface is free.
float firstContact(const RoundBox& s, const Vec3& origin, const Vec3& dir, float maxT, Vec3& normal);
float firstContact(const RoundSegment& s, const Vec3& origin, const Vec3& dir, float maxT, Vec3& normal);

}  // namespace eng::cast
