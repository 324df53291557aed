/*
 * Pins down the geometry that game code relies on: the sign and order of Euler angles, the
 * conversion between local and world values, camera rays, and the cached world values of a
 * transform tree. Expected results are either worked out by hand for simple angles or recomputed
 * from local values, so they do not depend on the cache under test. The helpers freshWorld and
 * freshRotation do that recomputing and expectUpToDate compares it with what the transform
 * reports. The caching tests read the world values before each change, because only a cache that
 * has been filled can go stale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"

using eng::Vec3;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << "x";
    EXPECT_NEAR(a.y, b.y, tol) << "y";
    EXPECT_NEAR(a.z, b.z, tol) << "z";
}
}  // namespace

TEST(Euler, ConventionsOfTheAxes) {
    struct Case {
        Vec3 euler;
        Vec3 forward, up, right;
    };
    // Both the sine and the cosine of 45 degrees, about 0.7071.
    const float s = std::sqrt(0.5f);
    // The last case tells the order apart. Pitch 90 takes forward to -Y, where a yaw about Y
    // leaves it; with yaw first, forward would go to +X and the pitch about X would leave it
    // there. Up goes to +Z by the pitch, then to +X by the yaw.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},    // positive yaw turns right
        {{45, 0, 0}, {0, -s, s}, {0, s, s}, {1, 0, 0}},    // positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},    // roll turns the right hand up
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // pitch applies before yaw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const eng::Quat q = eng::eulerToQuat(c.euler);
        expectNear(q * eng::kForward, c.forward);
        expectNear(q * eng::kUp, c.up);
        expectNear(q * eng::kRight, c.right);
    }
}

TEST(Euler, RoundTripsIntoZeroTo360) {
    // The inputs include negative angles and one above 360. The angles that come back may differ
    // from those put in, since several triples name the same rotation, so the test compares the
    // rotations and checks only the range of the angles.
    const Vec3 cases[] = {{0, 0, 0},    {30, 40, 50}, {-30, -40, -50}, {10, 370, 0},
                          {89, 10, 20}, {0, 180, 0},  {60, 270, 15},   {359, 1, 359}};
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 back = eng::quatToEuler(eng::eulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0);
            EXPECT_LT(back[i], 360);
        }
        // A quaternion and its negative are the same rotation, so a dot product of -1 is as good
        // as 1.
        EXPECT_NEAR(std::abs(glm::dot(eng::eulerToQuat(back), eng::eulerToQuat(e))), 1, 1e-5f);
    }
    // Straight down is representable too.
    expectNear(eng::eulerToQuat(eng::quatToEuler(eng::eulerToQuat({90, 30, 0}))) * eng::kForward, {0, -1, 0});
}

// Angles of exactly 0 are left out of the product; what comes out must be the
// very quaternion of the full product, whichever axes are turned.
TEST(Euler, AxesLeftAtZeroGiveTheFullProductExactly) {
    // Negative zero compares equal to 0, while 1e-30 does not and takes part in the product, so
    // both sides of the exact comparison with 0 are covered.
    const Vec3 cases[] = {{0, 0, 0},  {0, 37, 0},  {12, 0, 0},   {0, 0, -75}, {12, 37, 0},
                          {0, 37, 5}, {12, 0, -75}, {12, 37, -75}, {-0.0f, 90, -0.0f}, {1e-30f, 0, 0}};
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 r = glm::radians(e);
        // The rightmost factor acts first: roll, then pitch, then yaw.
        const eng::Quat full =
            glm::angleAxis(r.y, eng::kUp) * glm::angleAxis(r.x, eng::kRight) * glm::angleAxis(r.z, eng::kForward);
        const eng::Quat q = eng::eulerToQuat(e);
        // Compared without a tolerance on purpose: a shortcut that is merely close to the full
        // product has to fail here.
        EXPECT_EQ(q.w, full.w);
        EXPECT_EQ(q.x, full.x);
        EXPECT_EQ(q.y, full.y);
        EXPECT_EQ(q.z, full.z);
    }
}

TEST(Transform, WorldAndLocalThroughAParent) {
    eng::World w;
    eng::GameObject* p = w.createObject("P");
    eng::GameObject* c = w.createObject("C", p);
    p->transform().setPosition({1, 2, 3});
    p->transform().setEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({1, 0, 0});
    // The parent doubles (1,0,0) to (2,0,0), its yaw of 90 turns that to (0,0,-2), and its
    // position (1,2,3) is added, which gives (1,2,1).
    expectNear(c->transform().position(), {1, 2, 1});
    expectNear(c->transform().forward(), {1, 0, 0});
    expectNear(c->transform().lossyScale(), {2, 2, 2});

    c->transform().setPosition({1, 2, 7});
    // The way back: the offset from the parent is (0,0,4), undoing the yaw gives (-4,0,0), and
    // undoing the scale of 2 halves it.
    expectNear(c->transform().localPosition(), {-2, 0, 0});
    expectNear(p->transform().inverseTransformPoint(p->transform().transformPoint({3, 4, 5})), {3, 4, 5});

    c->transform().setRotation(eng::eulerToQuat({0, 180, 0}));
    // A world yaw of 180 under a parent already turned by 90 leaves 90 for the local yaw.
    expectNear(c->transform().localEulerAngles(), {0, 90, 0}, 1e-3f);
    c->transform().translate({0, 1, 0});
    // The height rises from 2 to 3, so translate moves by world units here; a local step would
    // have been doubled by the parent's scale.
    expectNear(c->transform().position(), {1, 3, 7});

    c->transform().lookAt({1, 3, 17});
    expectNear(c->transform().forward(), {0, 0, 1});
}

TEST(Transform, SetParentKeepingOrNotKeepingWorldPlacement) {
    eng::World w;
    eng::GameObject* p = w.createObject("P");
    p->transform().setPosition({10, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});

    eng::GameObject* a = w.createObject("A");
    a->transform().setPosition({1, 2, 3});
    a->transform().setEulerAngles({0, 30, 0});
    a->setParent(p, true);
    EXPECT_EQ(a->parent(), p);
    expectNear(a->transform().position(), {1, 2, 3});
    expectNear(a->transform().eulerAngles(), {0, 30, 0}, 1e-3f);
    // The parent's scale is 2, so keeping the world scale at 1 means that the local scale had to
    // become 0.5.
    expectNear(a->transform().lossyScale(), {1, 1, 1});

    a->setParent(nullptr, true);
    EXPECT_EQ(a->parent(), nullptr);
    expectNear(a->transform().position(), {1, 2, 3});
    EXPECT_EQ(w.roots().back().get(), a);

    eng::GameObject* b = w.createObject("B");
    b->transform().setLocalPosition({1, 0, 0});
    b->setParent(p, false);
    expectNear(b->transform().localPosition(), {1, 0, 0});
    // Here the local (1,0,0) is kept and the placement follows from the parent: doubled, turned by
    // 90 degrees to (0,0,-2), and added to (10,0,0).
    expectNear(b->transform().position(), {10, 0, -2});

    // Moving under an inactive parent deactivates.
    p->setActive(false);
    a->setParent(p);
    EXPECT_FALSE(a->activeInHierarchy());
}

TEST(Camera, ViewportRaysAndTheirInverse) {
    eng::World w;
    eng::GameObject* o = w.createObject("Cam");
    auto* cam = o->addComponent<eng::Camera>();
    o->setTag("MainCamera");
    cam->fieldOfView = 60;
    o->transform().setPosition({0, 1, 0});
    o->transform().setEulerAngles({0, 90, 0});
    EXPECT_EQ(eng::Camera::main(w), cam);

    eng::Ray centre = cam->viewportPointToRay({0.5f, 0.5f});
    expectNear(centre.direction, {1, 0, 0});
    // The middle of a view of 1280 by 720 pixels, the size that the numbers below also count on.
    eng::Ray screenCentre = cam->screenPointToRay({640, 360});
    expectNear(screenCentre.direction, centre.direction);

    // The top edge of the view is half the field of view above the centre.
    eng::Ray top = cam->viewportPointToRay({0.5f, 1});
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, centre.direction))), 30, 1e-3f);
    EXPECT_GT(top.direction.y, 0);
    eng::Ray right = cam->viewportPointToRay({1, 0.5f});
    EXPECT_LT(right.direction.z, 0) << "facing +X, the right of the view is -Z";
    // The width scales the tangent of the half angle, not the angle itself, so tangents are
    // compared: tan 30 is about 0.577, times 16/9 gives about 1.026.
    EXPECT_NEAR(std::tan(std::acos(glm::dot(right.direction, centre.direction))),
                std::tan(glm::radians(30.0f)) * 1280.0f / 720.0f, 1e-4f);

    // A point on the ray must project back to the viewport point that the ray was made from, (0.5,
    // 1).
    const Vec3 p = top.origin + top.direction * 5.0f;
    const Vec3 vp = cam->worldToViewportPoint(p);
    EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
    EXPECT_NEAR(vp.y, 1, 1e-4f);
    const Vec3 sp = cam->worldToScreenPoint(o->transform().position() + Vec3(4, 0, 0));
    EXPECT_NEAR(sp.x, 640, 1e-2f);
    EXPECT_NEAR(sp.y, 360, 1e-2f);
    // The third component is the distance ahead of the camera, which faces +X and has the point 4
    // units in front of it.
    EXPECT_NEAR(sp.z, 4, 1e-4f);

    o->setTag("Untagged");
    EXPECT_EQ(eng::Camera::main(w), nullptr);
}

namespace {

// The world matrix worked out afresh from the local values up the chain, as
// a cache must always agree with.
eng::Mat4 freshWorld(const eng::Transform& t) {
    // Each step up puts the parent's matrix on the left, so the child's is applied first. Only
    // local matrices are read here; using localToWorld would compare the cache with itself.
    eng::Mat4 m = t.localMatrix();
    for (const eng::Transform* p = t.parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}
eng::Quat freshRotation(const eng::Transform& t) {
    eng::Quat q = t.localRotation();
    for (const eng::Transform* p = t.parent(); p; p = p->parent()) q = p->localRotation() * q;
    return q;
}
void expectUpToDate(const eng::Transform& t) {
    const eng::Mat4 want = freshWorld(t);
    const eng::Mat4& got = t.localToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << c << "," << r;
    // glm stores matrices by column, and the fourth column holds the translation.
    expectNear(t.position(), Vec3(want[3]));
    const eng::Quat q = freshRotation(t);
    EXPECT_GT(std::fabs(glm::dot(t.rotation(), q)), 1 - 1e-5f);
    // The scale is taken as the plain product of the local scales, component by component, without
    // regard to rotations in between.
    Vec3 s = t.localScale();
    for (const eng::Transform* p = t.parent(); p; p = p->parent()) s = p->localScale() * s;
    expectNear(t.lossyScale(), s);
}

}  // namespace

// World values are cached; every way of changing a transform, or one above
// it, must reach the whole subtree below.
TEST(Transform, EveryWriteReachesTheCachedWorldValuesBelowIt) {
    eng::World w;
    eng::GameObject* root = w.createObject("Root");
    eng::GameObject* mid = w.createObject("Mid", root);
    eng::GameObject* leaf = w.createObject("Leaf", mid);
    eng::GameObject* other = w.createObject("Other");
    root->transform().setPosition({1, 2, 3});
    mid->transform().setLocalPosition({0, 1, 2});
    mid->transform().setLocalEulerAngles({10, 20, 30});
    mid->transform().setLocalScale({1, 2, 3});
    leaf->transform().setLocalPosition({0.5f, 0, -1});
    other->transform().setPosition({-4, 0, 4});
    other->transform().setEulerAngles({0, 45, 0});

    // The cases run in order on the same four objects, each from where the one before left them.
    // The moves of the middle object depend on this: it goes to the other parent, then to the
    // root, out of the tree and back.
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"root local position", [&] { root->transform().setLocalPosition({3, 0, 1}); }},
        {"root local rotation", [&] { root->transform().setLocalRotation(eng::eulerToQuat({0, 70, 0})); }},
        {"root local euler angles", [&] { root->transform().setLocalEulerAngles({5, 0, 15}); }},
        {"root local scale", [&] { root->transform().setLocalScale({2, 1, 0.5f}); }},
        {"root world position", [&] { root->transform().setPosition({-1, 4, 2}); }},
        {"root world rotation", [&] { root->transform().setRotation(eng::eulerToQuat({0, -30, 0})); }},
        {"root euler angles", [&] { root->transform().setEulerAngles({20, 10, 0}); }},
        {"root translated", [&] { root->transform().translate({0.5f, 0.5f, 0.5f}); }},
        {"root looking at a point", [&] { root->transform().lookAt({10, 0, -3}); }},
        {"middle moved", [&] { mid->transform().setLocalPosition({1, 1, 1}); }},
        {"middle under another parent, world kept", [&] { mid->setParent(other, true); }},
        {"middle under another parent, local kept", [&] { mid->setParent(root, false); }},
        {"middle made a root", [&] { mid->setParent(nullptr, true); }},
        {"middle back under the root", [&] { mid->setParent(root, false); }},
        {"leaf moved under a parent moved before", [&] {
             // The first write already leaves the leaf's world values out of date; the second one
             // then changes a transform that is still waiting to be recomputed.
             root->transform().setLocalPosition({0, 0, 9});
             leaf->transform().setLocalPosition({1, 1, 1});
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read everything first, so the caches are clean.
        for (auto* o : {root, mid, leaf, other}) (void)o->transform().localToWorld();
        EXPECT_FALSE(leaf->transform().worldDirty());
        const uint32_t version = leaf->transform().worldVersion();
        (void)leaf->transform().position();
        EXPECT_EQ(leaf->transform().worldVersion(), version);  // reading is not a change
        c.change();
        // The version is read from the leaf even when the root or the middle object was changed,
        // so it has to move with changes further up.
        EXPECT_NE(leaf->transform().worldVersion(), version);
        // Objects the change should not touch are compared too, so a write that reaches the wrong
        // subtree is noticed.
        for (auto* o : {root, mid, leaf, other}) {
            SCOPED_TRACE(o->name());
            expectUpToDate(o->transform());
        }
    }

    // A detached tree read before it is added under a moved parent.
    auto loose = std::make_unique<eng::GameObject>("Loose");
    // Reading the position below fills the cache while there is no parent. addChild takes over the
    // object and must make that value stale, or it would stay at (0,0,1).
    loose->transform().setLocalPosition({0, 0, 1});
    (void)loose->transform().position();
    eng::GameObject* added = leaf->addChild(std::move(loose));
    expectUpToDate(added->transform());
}

// Tweens write through the same setters: a child follows a tweened parent
// frame by frame.
TEST(Transform, ChildrenFollowATweenedParent) {
    eng::World w;
    eng::GameObject* door = w.createObject("Door");
    eng::GameObject* handle = w.createObject("Handle", door);
    handle->transform().setLocalPosition({0.8f, 1, 0});
    w.tweens().move(door->transform(), {4, 0, 0}, 0.5);
    w.tweens().rotate(door->transform(), {0, 90, 0}, 0.5);
    // The tweens last 30 frames, and the extra ones show that the child stays right after they
    // end. The handle is read before each step so that its cache is filled when the tween writes
    // to the door.
    for (int i = 0; i < 40; ++i) {
        (void)handle->transform().position();
        w.step(1.0 / 60);
        expectUpToDate(handle->transform());
    }
    // The door's yaw of 90 turns the handle's offset (0.8,1,0) to (0,1,-0.8), and the door stands
    // at (4,0,0).
    expectNear(handle->transform().position(), {4, 1, -0.8f}, 1e-3f);
}
