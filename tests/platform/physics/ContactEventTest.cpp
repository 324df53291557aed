#include <gtest/gtest.h>

#include "PhysicsScene.h"

using eng::Vec3;
using Lines = std::vector<std::string>;

namespace {

// A trigger zone at the origin and a player (character controller) standing
// well outside it on the floor.
class ContactEventTest : public PhysicsScene {
protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        box("Floor", {0, -0.5f, 0}, {60, 1, 60});
        zone = box("Zone", {0, 1, 0}, {2, 2, 2}, 0, /*trigger=*/true, "Zone");
        zoneLog = zone->addComponent<ContactLog>();
        cc = controller({-10, 1.05f, 0});
        playerLog = cc->gameObject().addComponent<ContactLog>();
        frames(2);
    }
    void enterZone() {
        cc->transform().setPosition({0, 1.05f, 0});
        frames(2);
    }

    eng::GameObject* zone = nullptr;
    ContactLog* zoneLog = nullptr;
    eng::CharacterController* cc = nullptr;
    ContactLog* playerLog = nullptr;
};

TEST_F(ContactEventTest, EnterStayExitReachBothSidesWithTheOthersTag) {
    enterZone();
    frames(2);
    cc->transform().setPosition({10, 1.05f, 0});
    frames(2);
    EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player", "exit:Player"}));
    EXPECT_GE(zoneLog->count("stay:Player"), 2u);
    EXPECT_EQ(playerLog->changes(), (Lines{"enter:Zone", "exit:Zone"}));
}

TEST_F(ContactEventTest, WalkingInWithTheControllerEntersTheZone) {
    for (int i = 0; i < 40 && zoneLog->lines.empty(); ++i) {
        cc->move({0.3f, 0, 0});
        cc->move({0, -0.1f, 0});
        frames(1);
    }
    EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player"}));
}

// The broad phase's boxes reach ahead of what moves; what a zone hears is
// still the shapes meeting. Walked at a sprint, a zone passed within a
// hand's breadth hears nothing, one walked through hears one entry and one
// exit, at the steps the capsule actually overlaps it.
TEST_F(ContactEventTest, AZonePassedCloseByHearsNothingAndOneWalkedThroughHearsEachEdgeOnce) {
    // The capsule (radius 0.5) walks along z = 1.6: 0.1 clear of the zone's side.
    cc->transform().setPosition({-10, 1.05f, 1.6f});
    frames(2);
    for (int i = 0; i < 80; ++i) {
        cc->move({0.3f, -0.05f, 0});
        frames(1);
    }
    EXPECT_TRUE(zoneLog->lines.empty()) << zoneLog->lines.front();
    EXPECT_GT(cc->transform().position().x, 10);

    cc->transform().setPosition({-10, 1.05f, 0});
    frames(2);
    float enteredAt = 0, leftAt = 0;
    for (int i = 0; i < 80; ++i) {
        cc->move({0.3f, -0.05f, 0});
        frames(1);
        const float x = cc->transform().position().x;
        if (enteredAt == 0 && zoneLog->count("enter:Player") == 1) enteredAt = x;
        if (leftAt == 0 && zoneLog->count("exit:Player") == 1) leftAt = x;
    }
    EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player", "exit:Player"}));
    // The zone spans x in [-1, 1]; the capsule reaches 0.5 either side of its
    // centre, and a step of the walk is 0.3 (two frames to a step at most).
    EXPECT_GT(enteredAt, -1.5f - 0.01f);
    EXPECT_LT(enteredAt, -1.5f + 0.61f);
    EXPECT_GT(leftAt, 1.5f - 0.01f);
    EXPECT_LT(leftAt, 1.5f + 0.61f);
}

TEST_F(ContactEventTest, TriggersDoNotPairWithStaticGeometry) {
    // The floor cuts through the zone's bottom, and a crate sits inside it.
    box("Crate", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    auto* crateZone = box("LowZone", {0, 0, 0}, {3, 1, 3}, 0, true, "Zone");
    auto* lowLog = crateZone->addComponent<ContactLog>();
    frames(4);
    EXPECT_TRUE(zoneLog->lines.empty());
    EXPECT_TRUE(lowLog->lines.empty());
}

TEST_F(ContactEventTest, AControllerPairsOnlyWithTriggersAndRigidBodies) {
    // Standing on the floor against a wall and beside a collider a script moves:
    // none of these contacts has a reader, so none is a broad-phase pair.
    box("Wall", {-8, 2, 0}, {1, 4, 4});
    auto* door = box("Door", {-10, 1, 2}, {2, 2, 0.2f});
    cc->gameObject().addComponent<eng::CapsuleCollider>()->radius = 0.6f;  // the player carries one too
    frames(2);
    door->transform().setPosition({-10, 1, 1.7f});
    frames(2);
    EXPECT_EQ(physics->pairCount(), 0u);

    // A prop with a rigid body pairs with the player (it is pushed and says so)
    // and with the floor it rests on.
    auto* prop = box("Prop", {-10, 0.25f, -0.75f}, {0.5f, 0.5f, 0.5f});
    prop->addComponent<eng::Rigidbody>();
    frames(2);
    EXPECT_GE(physics->pairCount(), 3u);  // floor, controller, the player's capsule
    world.destroy(prop);
    frames(1);

    // And walking into the zone still enters it: both player colliders are
    // paired, and the zone hears the player once.
    cc->transform().setPosition({0, 1.05f, 0});
    frames(2);
    EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player"}));
    EXPECT_EQ(physics->pairCount(), 2u);
}

// A zone meets objects: the player's controller and capsule inside it are one
// visitor, who leaves when the last of them does, whichever of them is
// switched off on the way.
TEST_F(ContactEventTest, AnObjectWithTwoCollidersEntersAndLeavesAZoneOnce) {
    auto* capsule = cc->gameObject().addComponent<eng::CapsuleCollider>();
    capsule->radius = 0.6f;
    struct Case {
        const char* what;
        eng::Collider* switchedOff;  // inside the zone, before walking out
    } cases[] = {{"both walk out", nullptr}, {"capsule off inside", capsule}, {"controller off inside", cc}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zoneLog->lines.clear();
        playerLog->lines.clear();
        enterZone();
        frames(2);
        EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player"}));
        EXPECT_EQ(playerLog->changes(), (Lines{"enter:Zone"}));
        const size_t stays = zoneLog->count("stay:Player");
        for (int i = 0; i < 3; ++i) world.step(0.02);  // one physics step each
        EXPECT_EQ(zoneLog->count("stay:Player"), stays + 3) << "one stay a step, not one per collider";
        if (c.switchedOff) {
            c.switchedOff->setEnabled(false);
            frames(2);
            EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player"})) << "the other collider is still inside";
        }
        cc->transform().setPosition({10, 1.05f, 0});
        frames(2);
        EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player", "exit:Player"}));
        EXPECT_EQ(playerLog->changes(), (Lines{"enter:Zone", "exit:Zone"}));
        if (c.switchedOff) c.switchedOff->setEnabled(true);
        frames(2);
    }
}

TEST_F(ContactEventTest, SomethingAScriptMovesStopsBeingStaticAndEntersZones) {
    // A monster's collider carried by its agent: no rigid body, moved by transform.
    auto* monster = box("Monster", {6, 1, 0}, {1, 2, 1}, 0, false, "Enemy");
    frames(2);
    monster->transform().setPosition({0.5f, 1, 0});
    frames(2);
    EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Enemy"}));
}

TEST_F(ContactEventTest, LeavingTheWorldInsideAZone) {
    struct Pairing {
        eng::GameObject* zone;
        eng::GameObject* player;
    };
    struct Case {
        const char* what;
        void (*leave)(eng::World&, Pairing&);
        Lines zoneSees;
        Lines playerSees;
    } cases[] = {
        {"destroyed: no exit names a dead collider", [](eng::World& w, Pairing& p) { w.destroy(p.player); },
         {"enter:Player"}, {"enter:Zone"}},
        {"deactivated: the zone sees it go", [](eng::World&, Pairing& p) { p.player->setActive(false); },
         {"enter:Player", "exit:Player"}, {"enter:Zone"}},
        {"collider disabled: both sides hear the exit",
         [](eng::World&, Pairing& p) { p.player->getComponent<eng::CharacterController>()->setEnabled(false); },
         {"enter:Player", "exit:Player"}, {"enter:Zone", "exit:Zone"}},
        {"the zone deactivated: the player hears the exit", [](eng::World&, Pairing& p) { p.zone->setActive(false); },
         {"enter:Player"}, {"enter:Zone", "exit:Zone"}},
    };
    float x = 100;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own zone and player, far from the others.
        Pairing p{box("Zone", {x, 1, 0}, {2, 2, 2}, 0, true, "Zone"), nullptr};
        auto* zl = p.zone->addComponent<ContactLog>();
        p.player = &controller({x, 1.05f, 0})->gameObject();
        auto* pl = p.player->addComponent<ContactLog>();
        x += 100;
        frames(3);
        const eng::Ref<ContactLog> playerLogRef(pl);
        c.leave(world, p);
        frames(4);
        // A destroyed player takes its log along: what it heard is what it had.
        const Lines playerSeen = playerLogRef ? playerLogRef->changes() : Lines{"enter:Zone"};
        EXPECT_EQ(zl->changes(), c.zoneSees);
        EXPECT_EQ(playerSeen, c.playerSees);
        if (eng::GameObject* alive = eng::Ref<eng::GameObject>(playerLogRef ? p.player : nullptr).get())
            world.destroy(alive);
        world.destroy(p.zone);
        frames(1);
    }
}

TEST_F(ContactEventTest, HandlersMayDestroyAndDeactivateWhatTheyTouch) {
    // A zone that switches itself off, like a one-shot checkpoint, and a second
    // one that destroys whoever enters.
    zoneLog->onEnter = [](ContactLog& self, eng::Collider&) { self.gameObject().setActive(false); };
    auto* killer = box("Killer", {0, 1, 0.5f}, {2, 2, 2}, 0, true, "Dead");
    killer->addComponent<ContactLog>()->onEnter = [](ContactLog& self, eng::Collider& other) {
        self.world().destroy(&other.gameObject());
    };
    enterZone();
    frames(3);
    EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player"}));
    EXPECT_EQ(world.find("player"), nullptr);
}

TEST_F(ContactEventTest, AZoneThatSwitchesItsColliderOffFiresOnceForAPlayerWithTwoColliders) {
    cc->gameObject().addComponent<eng::CapsuleCollider>();
    zoneLog->onEnter = [](ContactLog& self, eng::Collider&) {
        self.gameObject().getComponent<eng::BoxCollider>()->setEnabled(false);
    };
    enterZone();
    frames(2);
    // Every enter heard is closed by one exit, on both sides.
    EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player", "exit:Player"}));
    EXPECT_EQ(playerLog->changes(), (Lines{"enter:Zone", "exit:Zone"}));
}

TEST_F(ContactEventTest, ComponentsDisabledOrAddedLaterAreNotCalled) {
    auto* quiet = cc->gameObject().addComponent<ContactLog>();
    quiet->setEnabled(false);
    enterZone();
    EXPECT_TRUE(quiet->lines.empty());
    EXPECT_EQ(playerLog->changes(), (Lines{"enter:Zone"}));
}

TEST_F(ContactEventTest, ATriggerMadeSolidAtRunTimeStopsReporting) {
    enterZone();
    zone->getComponent<eng::BoxCollider>()->isTrigger = false;
    frames(2);
    EXPECT_EQ(zoneLog->changes(), (Lines{"enter:Player", "exit:Player"}));
}

}  // namespace
