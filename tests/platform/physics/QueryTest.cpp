/*
 * Checks raycasts and sphere overlaps against colliders whose surfaces can be worked out by hand.
 * Every test starts from the same four boxes on the +z axis, and several add shapes of their own
 * clear of them. New, moved or resized colliders are given two frames before they are queried,
 * while switching one on or off is queried at once. The table-driven tests run their rows through
 * one loop, and SCOPED_TRACE names the row that failed.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"

using eng::Ray;
using eng::RaycastHit;
using eng::Vec3;

namespace {

// Four unit boxes in line, so a ray from the origin along +z meets each front face half a unit
// before its centre: Zone at 1.5, Hidden at 2.5, Near at 4.5 and Far at 19.5. The nearer ones are
// a trigger and a box on the ignore layer, so which box answers shows what the mask and trigger
// setting let through.
class QueryTest : public PhysicsScene {
protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        box("Near", {0, 0, 5}, {1, 1, 1});
        box("Hidden", {0, 0, 3}, {1, 1, 1}, eng::kIgnoreRaycastLayer);
        box("Zone", {0, 0, 2}, {1, 1, 1}, 0, /*trigger=*/true);
        box("Far", {0, 0, 20}, {1, 1, 1}, 5);
        frames(2);
    }
};

struct RayCase {
    const char* what;
    Vec3 direction;
    float maxDistance;
    eng::LayerMask mask;
    eng::QueryTriggers triggers;
    const char* expected;  // nullptr: a miss
    // Left at 0 for a miss, where it is not read.
    float distance;
};

TEST_F(QueryTest, RaysFindTheNearestColliderTheirLayersAndLengthAllow) {
    using QT = eng::QueryTriggers;
    const RayCase cases[] = {
        {"default mask skips the ignore layer and triggers", {0, 0, 1}, 10, eng::kDefaultRaycastLayers, QT::UseGlobal, "Near", 4.5f},
        {"too short", {0, 0, 1}, 4, eng::kDefaultRaycastLayers, QT::UseGlobal, nullptr, 0},
        {"every layer sees the ignore layer", {0, 0, 1}, 10, eng::kAllLayers, QT::UseGlobal, "Hidden", 2.5f},
        {"one layer only", {0, 0, 1}, 30, eng::layerMask({5}), QT::UseGlobal, "Far", 19.5f},
        {"asked to, a ray stops at a trigger", {0, 0, 1}, 10, eng::kAllLayers, QT::Collide, "Zone", 1.5f},
        {"backwards", {0, 0, -1}, 50, eng::kAllLayers, QT::Collide, nullptr, 0},
        {"unnormalised direction", {0, 0, 3}, 10, eng::kDefaultRaycastLayers, QT::UseGlobal, "Near", 4.5f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = physics->raycast(Ray{{0, 0, 0}, c.direction}, c.maxDistance, c.mask, hit, c.triggers);
        // An assert, not an expect: the lines below read hit.collider, which matters only after a
        // hit.
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        // Distance is in world units, not in multiples of the direction: {0, 0, 3} must still give
        // 4.5 for Near, not 1.5.
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        // The ray starts at the origin and runs along +z, so the hit's z equals its distance, and
        // the face it meets looks back along -z.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3);
        EXPECT_EQ(hit.transform(), &hit.collider->transform());
    }
}

TEST_F(QueryTest, RaysDoNotSeeTriggersByDefault) {
    EXPECT_FALSE(physics->queriesHitTriggers);
    RaycastHit hit;
    // With the trigger argument left out, the ray passes through Zone at 1.5 and stops at Hidden
    // at 2.5, which the all-layers mask lets in.
    ASSERT_TRUE(physics->raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 10, eng::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Hidden");
}

TEST_F(QueryTest, DisabledDeactivatedAndMovedCollidersAreSeenWhereTheyAre) {
    auto* near = world.find("Near");
    RaycastHit hit;
    const Ray ray{{0, 0, 0}, {0, 0, 1}};

    // No frame runs between the switch and the ray, so the change must reach queries at once. A
    // miss is the right answer because this overload, given no mask, passes over Hidden, and Far
    // lies beyond the length of 10.
    near->getComponent<eng::BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(physics->raycast(ray, 10, hit));
    near->getComponent<eng::BoxCollider>()->setEnabled(true);
    ASSERT_TRUE(physics->raycast(ray, 10, hit));

    near->setActive(false);
    EXPECT_FALSE(physics->raycast(ray, 10, hit));
    near->setActive(true);

    // A script moves it; the next step takes the new place.
    near->transform().setPosition({0, 0, 8});
    frames(2);
    ASSERT_TRUE(physics->raycast(ray, 10, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3);
}

TEST_F(QueryTest, CollidersUnderAMovedParentFollowIt) {
    auto* parent = world.createObject("Door");
    auto* panel = box("Panel", {0, 5, 10}, {1, 1, 1});
    // The door stands at the origin, so the panel's place is the same in the world and under its
    // parent. Raising the door by 5 later puts the panel at height 10, above a ray at height 5.
    panel->setParent(parent);
    frames(2);
    RaycastHit hit;
    const Ray ray{{0, 5, 0}, {0, 0, 1}};
    ASSERT_TRUE(physics->raycast(ray, 20, hit));
    parent->transform().setPosition({0, 5, 0});  // the panel is now out of the ray's way, 5 up
    frames(2);
    EXPECT_FALSE(physics->raycast(ray, 20, hit));
}

// The step looks only at the colliders whose transform said it moved; each
// way a move can reach a transform must still be seen.
TEST_F(QueryTest, EveryWayOfMovingAColliderIsSeenByTheNextStep) {
    // Runs at height 5, clear of the boxes SetUp put at height 0, so only a panel can be hit.
    const Ray ray{{0, 5, 0}, {0, 0, 1}};
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture and get all they
        // need as arguments.
        void (*move)(eng::World&, eng::GameObject& panel, eng::GameObject& door);
        float distance;  // 0: the ray misses
    };
    const Case cases[] = {
        {"moved, then its place read before the step",
         [](eng::World&, eng::GameObject& panel, eng::GameObject&) {
             // Reading the place before the step must not use up the notice that the collider
             // moved. The front face is then at 14 - 0.5 = 13.5.
             panel.transform().setPosition({0, 5, 14});
             (void)panel.transform().position();
         },
         13.5f},
        {"its parent moved, then the parent's place read",
         [](eng::World&, eng::GameObject&, eng::GameObject& door) {
             // The panel itself is not touched: the door carries it from z 10 to 13, so its face
             // is at 12.5.
             door.transform().setPosition({0, 0, 3});
             (void)door.transform().position();
         },
         12.5f},
        {"moved twice, read in between",
         [](eng::World&, eng::GameObject& panel, eng::GameObject&) {
             panel.transform().setPosition({0, 5, 16});
             (void)panel.transform().position();
             // The second move comes after a read and must be noticed afresh; stopping at the
             // first would give 15.5 instead of 11.5.
             panel.transform().setPosition({0, 5, 12});
         },
         11.5f},
        {"put under a parent standing elsewhere",
         [](eng::World& w, eng::GameObject& panel, eng::GameObject&) {
             eng::GameObject* lift = w.createObject("Lift");
             lift->transform().setPosition({0, 10, 0});
             // Without keeping its world place, the panel keeps its offset {0, 5, 10} and lands at
             // height 15, out of the ray's way.
             panel.setParent(lift, /*worldPositionStays=*/false);
         },
         0},
        {"moved while switched off, then switched on",
         [](eng::World& w, eng::GameObject& panel, eng::GameObject&) {
             panel.getComponent<eng::BoxCollider>()->setEnabled(false);
             // Moved while the collider takes no part, so switching it on must bring it in at z
             // 15, not at the z 10 it had when it left.
             panel.transform().setPosition({0, 5, 15});
             w.step(kFrame);
             panel.getComponent<eng::BoxCollider>()->setEnabled(true);
         },
         14.5f},
        {"moved and away and back before the step",
         [](eng::World&, eng::GameObject& panel, eng::GameObject&) {
             panel.transform().setPosition({0, 50, 10});
             // The net move is nothing, and the face must still be found at 9.5.
             panel.transform().setPosition({0, 5, 10});
         },
         9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::GameObject* door = world.createObject("Door");
        eng::GameObject* panel = box("Panel", {0, 5, 10}, {1, 1, 1});
        panel->setParent(door);
        // Lets the panel settle at its first place, so that what follows is tested as a move and
        // not as part of joining.
        frames(2);
        c.move(world, *panel, *door);
        frames(2);
        RaycastHit hit;
        const bool found = physics->raycast(ray, 30, hit);
        EXPECT_EQ(found, c.distance > 0);
        if (found) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        }
        // The panel goes with its door; left behind, one at 11.5 would hide the later one expected
        // at 14.5. The panel moved under the lift is no longer the door's child and stays, but at
        // height 15 it blocks nothing.
        world.destroy(door);
        frames(1);
    }
}

// Colliders moved and then taken out before the step looked at them.
TEST_F(QueryTest, AColliderMovedAndTakenOutBeforeTheStepIsForgottenTillItComesBack) {
    eng::GameObject* panel = box("Panel", {0, 5, 10}, {1, 1, 1});
    eng::GameObject* other = box("Other", {3, 5, 10}, {1, 1, 1});
    frames(2);
    const Ray ray{{0, 5, 0}, {0, 0, 1}};
    RaycastHit hit;
    panel->transform().setPosition({0, 5, 12});
    other->transform().setPosition({3, 5, 14});
    // Both colliders have a move pending when they leave, one switched off and one destroyed. The
    // step must neither bring them back nor trip over them.
    panel->setActive(false);
    world.destroy(other);
    frames(2);
    EXPECT_FALSE(physics->raycast(ray, 30, hit));
    // Three units to the side, where the panel cannot be hit, so this ray asks about the destroyed
    // box alone.
    EXPECT_FALSE(physics->raycast(Ray{{3, 5, 0}, {0, 0, 1}}, 30, hit));
    panel->setActive(true);
    frames(2);
    ASSERT_TRUE(physics->raycast(ray, 30, hit));
    // The place set before switching off counts: 12 - 0.5, not the 9.5 of where it was first
    // built.
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3);
}

TEST_F(QueryTest, SphereOverlapHonoursLayersAndTriggers) {
    struct Case {
        const char* what;
        Vec3 center;
        float radius;
        eng::LayerMask mask;
        bool expected;
    } cases[] = {
        {"touching Near", {0, 0, 5.9f}, 0.5f, eng::kAllLayers, true},
        {"just clear of Near", {0, 0, 6.6f}, 0.5f, eng::kAllLayers, false},
        {"Near, but its layer is masked out", {0, 0, 5}, 0.5f, eng::layerMask({5}), false},
        {"Far on its own layer", {0, 0, 20}, 0.1f, eng::layerMask({5}), true},
        {"only the trigger there", {0, 0, 2}, 0.2f, eng::kAllLayers, false},
    };
    // Near spans z 4.5 to 5.5. A sphere of radius 0.5 at 5.9 reaches down to 5.4 and touches it;
    // at 6.6 it stops at 6.1 and does not.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(physics->checkSphere(c.center, c.radius, c.mask), c.expected);
    }
    std::vector<eng::Collider*> found;
    // The sphere spans z 1.7 to 3.3 and so cuts into both Zone and Hidden but not Near. Only
    // Hidden counts until triggers are asked for.
    EXPECT_EQ(physics->overlapSphere({0, 0, 2.5f}, 0.8f, eng::kAllLayers, found), 1u);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "Hidden");
    found.clear();
    EXPECT_EQ(physics->overlapSphere({0, 0, 2.5f}, 0.8f, eng::kAllLayers, found, eng::QueryTriggers::Collide), 2u);
}

TEST_F(QueryTest, SpheresAndCapsulesAreHitOnTheirSurface) {
    auto* ball = world.createObject("Ball");
    ball->transform().setPosition({10, 0, 0});
    ball->addComponent<eng::SphereCollider>()->radius = 1;
    auto* pole = world.createObject("Pole");
    pole->transform().setPosition({0, 0, -10});
    auto* cap = pole->addComponent<eng::CapsuleCollider>();
    cap->radius = 0.5f;
    // The height includes the round ends: the straight part reaches 1.5 to either side and the
    // caps add 0.5. The ray at x 1.8 therefore meets a cap, and the one at 2.2 passes it.
    cap->height = 4;
    cap->direction = eng::CapsuleDirection::X;
    frames(2);  // sizes set after the colliders joined are taken at the next step
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast(Ray{{0, 0, 0}, {1, 0, 0}}, 20, hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3);
    // Along its length the capsule reaches 2 to either side.
    ASSERT_TRUE(physics->raycast(Ray{{1.8f, 0, 0}, {0, 0, -1}}, 20, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Pole");
    EXPECT_FALSE(physics->raycast(Ray{{2.2f, 0, 0}, {0, 0, -1}}, 20, hit));
}

}  // namespace

namespace {

// Turned and tilted boxes and upright capsules: rays and sphere overlaps find
// their surfaces wherever the shape faces. Rays see a box's sharp corners;
// overlaps, like the controller, see them rounded by the collision margin
// (0.04) inside the box's size.
TEST_F(QueryTest, TurnedShapesAreHitOnTheirSurface) {
    auto* turned = box("Turned", {30, 1, 5}, {2, 2, 2});
    turned->transform().setEulerAngles({0, 45, 0});
    auto* ramp = box("Ramp", {40, 0, 0}, {4, 0.2f, 4});
    ramp->transform().setEulerAngles({30, 0, 0});
    auto* post = world.createObject("Post");
    post->transform().setPosition({50, 2, 5});
    auto* cap = post->addComponent<eng::CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 4;
    frames(2);
    // Half the diagonal of a 2 by 2 square is 1.414, which puts the sharp corner at z 3.586. With
    // the margin, a core of half size 0.96 has its corner 1.358 out and the rounding adds 0.04, so
    // overlaps meet it at about 3.602.
    const float sharpCorner = 5 - std::sqrt(2.0f), corner = 5 - 0.96f * std::sqrt(2.0f) - 0.04f;
    // A ray straight down crosses the slab's half thickness of 0.1 at a slant, over 0.1 / cos 30 =
    // 0.115, so it hits after about 4.885. The tilt leans the top face's normal from +y towards
    // +z.
    const float c30 = std::cos(glm::radians(30.0f)), s30 = std::sin(glm::radians(30.0f));
    struct Case {
        const char* what;
        Ray ray;
        const char* expected;
        float distance;
        Vec3 normal;
    } cases[] = {
        {"a turned box's face, at a slant", {{30.5f, 1, 0}, {0, 0, 1}}, "Turned", sharpCorner + 0.5f, {0.7071f, 0, -0.7071f}},
        {"past the turned box's corner", {{31.5f, 1, 0}, {0, 0, 1}}, nullptr, 0, {}},
        {"a tilted slab from above", {{40, 5, 0}, {0, -1, 0}}, "Ramp", 5 - 0.1f / c30, {0, c30, s30}},
        {"an upright capsule's side", {{50, 2, 0}, {0, 0, 1}}, "Post", 4.5f, {0, 0, -1}},
        {"an upright capsule's top cap", {{50, 9, 5}, {0, -1, 0}}, "Post", 5, {0, 1, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = physics->raycast(c.ray, 20, hit);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        // Both normals have unit length, so this allows an error of about 2.5 degrees.
        EXPECT_GT(glm::dot(hit.normal, c.normal), 0.999f);
        EXPECT_NEAR(glm::length(hit.point - (c.ray.origin + c.ray.direction * c.distance)), 0, 2e-3f);
    }

    // Spheres just short of and just onto the turned box's corner and the
    // capsule's side.
    struct Touch {
        const char* what;
        Vec3 center;
        bool touches;
    } touches[] = {
        {"short of the corner", {30, 1, corner - 0.52f}, false},
        {"onto the corner", {30, 1, corner - 0.48f}, true},
        {"short of the capsule", {50, 2, 5 - 1.02f}, false},
        {"onto the capsule", {50, 2, 5 - 0.98f}, true},
    };
    for (auto& t : touches) {
        SCOPED_TRACE(t.what);
        // Each pair of centres leaves the sphere's edge 0.02 short of the surface or 0.02 past it,
        // which pins the surface down from both sides.
        EXPECT_EQ(physics->checkSphere(t.center, 0.5f, eng::kAllLayers), t.touches);
        std::vector<eng::Collider*> found;
        EXPECT_EQ(physics->overlapSphere(t.center, 0.5f, eng::kAllLayers, found), t.touches ? 1u : 0u);
    }

    // A sphere wholly inside a box overlaps it.
    EXPECT_TRUE(physics->checkSphere({30, 1, 5}, 0.1f, eng::kAllLayers));
}

}  // namespace

namespace {

// A ray that starts inside a collider (the view from inside the player's own
// capsule) does not hit it, and finds what lies beyond.
TEST_F(QueryTest, ARayFromInsideAColliderSeesPastIt) {
    auto* crate = box("Crate", {-10, 0, 0}, {2, 2, 2});
    // Even turned, the crate reaches only 1.37 along z, well short of the box beyond it.
    crate->transform().setEulerAngles({0, 30, 0});
    auto* ball = world.createObject("Ball");
    ball->transform().setPosition({-20, 0, 0});
    ball->addComponent<eng::SphereCollider>()->radius = 1;
    auto* body = world.createObject("Body");
    body->transform().setPosition({-30, 0, 0});
    auto* cap = body->addComponent<eng::CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 3;
    box("Beyond", {-10, 0, 4}, {1, 1, 1});
    box("BeyondBall", {-20, 0, 4}, {1, 1, 1});
    box("BeyondBody", {-30, 0, 4}, {1, 1, 1});
    frames(2);
    // The boxes beyond span y -0.5 to 0.5 and start at z = 3.5.
    struct Case {
        const char* what;
        Vec3 from;
        const char* expected;
    } cases[] = {
        {"inside a turned box", {-10, 0.4f, 0}, "Beyond"},
        {"inside a sphere", {-20, 0.3f, 0.2f}, "BeyondBall"},
        {"inside a capsule", {-30, 0.4f, 0.1f}, "BeyondBody"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(physics->raycast(Ray{c.from, {0, 0, 1}}, 10, hit));
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        // Distance counts from the ray's own start: from z 0.2 inside the ball the face at 3.5 is
        // 3.3 away. A hit on the enclosing shape would come out much shorter.
        EXPECT_NEAR(hit.distance, 3.5f - c.from.z, 2e-3f);
    }
}

}  // namespace
