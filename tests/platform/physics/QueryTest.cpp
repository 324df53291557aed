#include <gtest/gtest.h>

#include "PhysicsScene.h"

using eng::Ray;
using eng::RaycastHit;
using eng::Vec3;

namespace {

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
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3);
        EXPECT_EQ(hit.transform(), &hit.collider->transform());
    }
}

TEST_F(QueryTest, RaysDoNotSeeTriggersByDefault) {
    EXPECT_FALSE(physics->queriesHitTriggers);
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 10, eng::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Hidden");
}

TEST_F(QueryTest, DisabledDeactivatedAndMovedCollidersAreSeenWhereTheyAre) {
    auto* near = world.find("Near");
    RaycastHit hit;
    const Ray ray{{0, 0, 0}, {0, 0, 1}};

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
    panel->setParent(parent);
    frames(2);
    RaycastHit hit;
    const Ray ray{{0, 5, 0}, {0, 0, 1}};
    ASSERT_TRUE(physics->raycast(ray, 20, hit));
    parent->transform().setPosition({0, 5, 0});  // the panel is now out of the ray's way, 5 up
    frames(2);
    EXPECT_FALSE(physics->raycast(ray, 20, hit));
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
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(physics->checkSphere(c.center, c.radius, c.mask), c.expected);
    }
    std::vector<eng::Collider*> found;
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
