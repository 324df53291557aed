/*
 * Puts a snail controller and its trigger zones into a small world and checks when a player is
 * caught, when the catching zone is live, and how a catch turns into a lost game. Each test builds
 * its own SnailWorld, calls the trigger callbacks directly with the player's box, and advances
 * simulated time with seconds() or frames(). Results are read from the zone's collider, the
 * animator flags, the follower's target and the count of lose endings.
 */
#include <gtest/gtest.h>

#include "monsters/BoxCheckSnail.h"
#include "monsters/MLSnailController.h"
#include "monsters/MonsterWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

namespace {

// Snail at the origin, player at z 3 and the two goals at z 40 and z 80, so the route runs along z
// and any x movement is sideways to it.
struct SnailWorld : MonsterWorld {
    MLSnailController* snail = nullptr;
    eng::Collider* playerBox = nullptr;
    eng::GameObject* first = nullptr;

    SnailWorld() {
        eng::GameObject* s = addChildAt(*mapRoot(), "Snail", {0, 0, 0});
        // Kept inactive until every reference below is assigned, so that activation at the end
        // finds the snail fully wired.
        s->setActive(false);
        snail = s->addComponent<MLSnailController>();
        snail->targetFollower = s->addComponent<eng::DestinationFollower>();
        auto* anim = s->addComponent<eng::Animator>();
        anim->parameters = {{"Run", false}, {"RotationEyes", false}};
        anim->states = {state("Idle"), state("Attack")};
        snail->anim = anim;
        auto* box = s->addComponent<eng::BoxCollider>();
        box->isTrigger = true;
        snail->boxColliderSnail = box;
        snail->capsuleCollider = s->addComponent<eng::CapsuleCollider>();
        first = addChildAt(*mapRoot(), "First", {0, 0, 40});
        snail->targetFirst = &first->transform();
        snail->targetFinal = &addChildAt(*mapRoot(), "Final", {0, 0, 80})->transform();
        s->setActive(true);
        // This box stands in for the collider that enters or stays in a zone; the tests hand it to
        // the callbacks themselves.
        playerBox = player()->gameObject().addComponent<eng::BoxCollider>();
        putPlayer({0, 0, 3});
        player()->isGrounded = true;
        gc->inGame = true;
    }
    bool live() const { return snail->zoneLive(); }
};

// Only x movement or being off the ground counts. A move of 0.01 in x is caught while 5 along z is
// not, and the 0.1 in y carried by the grounded rows changes nothing. With the zone off, even a
// player who is both moving sideways and airborne goes free.
TEST(Snail, CatchesAPlayerWhoMovesSidewaysOrJumpsInTheLiveZoneOnly) {
    struct Case {
        const char* what;
        eng::Vec3 move;
        bool grounded;
        bool zoneOn;
        bool caught;
    } cases[] = {
        {"standing still", {0, 0.1f, 0}, true, true, false},
        {"walking exactly along z", {0, 0.1f, 5}, true, true, false},
        {"stepping sideways", {0.01f, 0.1f, 0}, true, true, true},
        {"stepping the other way", {-3, 0.1f, 2}, true, true, true},
        {"in the air", {0, 0, 0}, false, true, true},
        {"moving while it looks around", {4, 0.1f, 4}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SnailWorld w;
        w.snail->boxColliderSnail->setEnabled(c.zoneOn);
        w.player()->move = c.move;
        w.player()->isGrounded = c.grounded;
        w.snail->onTriggerStay(*w.playerBox);
        // A catch switches the zone off, so it is still live only if it was on and nobody was
        // caught.
        EXPECT_EQ(w.live(), c.zoneOn && !c.caught);
        EXPECT_EQ(w.snail->capsuleCollider->isTrigger, c.caught);  // the lunge began
    }
}

TEST(Snail, TheZoneIsLiveFromPointSevenSecondsIntoEachMoveUntilTheLookBegins) {
    SnailWorld w;
    EXPECT_FALSE(w.live());  // resting
    w.snail->MoveSnail();
    // Sample every tenth of a second of two cycles (5 s moving, 3 s looking).
    for (int i = 1; i < 160; ++i) {
        w.seconds(0.1);
        const double t = std::fmod(i * 0.1, 8.0);
        // Samples that land on a switch are skipped, because rounding can put the switching frame
        // on either side of them.
        if (std::fabs(t - 0.7) < 0.02 || std::fabs(t - 5) < 0.02 || t < 0.02) continue;  // edges
        EXPECT_EQ(w.live(), t > 0.7 && t < 5) << i * 0.1;
        EXPECT_EQ(w.snail->anim->getBool("RotationEyes"), t > 5) << i * 0.1;
    }
    w.snail->IdleSnail();
    EXPECT_FALSE(w.live());
    // Two seconds is longer than the 0.7 s delay, so a switch-on left pending by the interrupted
    // cycle would show up here.
    w.seconds(2);
    EXPECT_FALSE(w.live());
}

TEST(Snail, AfterTheFirstGoalTheZoneStaysOff) {
    SnailWorld w;
    w.snail->MoveSnail();
    // At z 40.9 the snail is 0.9 from the first goal, near enough for the next frame to count it
    // as reached.
    w.snail->transform().setPosition(w.first->transform().position() + eng::Vec3(0, 0, 0.9f));
    w.frames(1);
    EXPECT_TRUE(w.snail->checkEndSnail);
    EXPECT_TRUE(w.snail->checkTargetFinal);
    EXPECT_EQ(w.snail->targetFollower->target.get(), w.snail->targetFinal.get());
    // Ten seconds covers more than a whole 8 s cycle, so a cycle that was still running would turn
    // the zone on in some sample.
    for (int i = 0; i < 100; ++i) {
        w.seconds(0.1);
        EXPECT_FALSE(w.live());
    }
}

TEST(Snail, TheLungeFadesToBlackAndLosesAboutThreeAndAHalfSecondsAfterTheCatch) {
    SnailWorld w;
    w.snail->boxColliderSnail->setEnabled(true);
    w.player()->move = {1, 0, 0};
    // The count is static and may already have been raised by other tests in the process, so only
    // the difference matters.
    const int before = LoseEnding::count();
    w.snail->onTriggerStay(*w.playerBox);
    // The checkpoints add up from the catch: at 1.45 s the player is not yet the target, at 1.55 s
    // he is, at 2.05 s the attack plays, at 3.35 s the game still runs and at 3.6 s it is lost.
    w.seconds(1.45);
    EXPECT_NE(w.snail->targetFollower->target.get(), &w.player()->transform());
    w.seconds(0.1);
    EXPECT_EQ(w.snail->targetFollower->target.get(), &w.player()->transform());
    w.seconds(0.5);
    EXPECT_EQ(w.snail->anim->currentState(), "Attack");
    w.seconds(1.3);  // 3.35 s
    EXPECT_FALSE(w.lost());
    w.seconds(0.25);
    EXPECT_TRUE(w.lost());
    EXPECT_EQ(LoseEnding::count(), before + 1);
    EXPECT_FALSE(w.gc->loseGame);  // the snail's kill does not mark a monster's catch
    // The player stands at z 3 and the snail ends 2 short of him, at z 1.
    EXPECT_NEAR(w.snail->transform().position().z, 3 - 2, 1e-3);
}

TEST(Snail, WakeAndRestZonesHandOverAndOnlyTheFirstWakeShowsTheCamera) {
    SnailWorld w;
    eng::GameObject* cam = addChildAt(*w.mapRoot(), "SnailCam", {0, 0, 0});
    cam->setActive(false);
    auto* wake = addChildAt(*w.mapRoot(), "Wake", {0, 0, 0})->addComponent<BoxCheckSnail>();
    auto* rest = addChildAt(*w.mapRoot(), "Rest", {0, 0, 0})->addComponent<BoxCheckSnail>();
    auto* wakeBox = wake->gameObject().addComponent<eng::BoxCollider>();
    auto* restBox = rest->gameObject().addComponent<eng::BoxCollider>();
    restBox->setEnabled(false);
    // Each zone holds the other's box. Entering one turns its own box off and the other's on, so
    // wake and rest can only alternate.
    wake->boxColliderDT = restBox;
    rest->boxColliderDT = wakeBox;
    wake->mLSnail = rest->mLSnail = w.snail;
    wake->camLookSnail = cam;
    // This flag is what makes the zone send the snail to rest; the wake zone keeps the default.
    rest->checkMoveSnail = false;

    wake->onTriggerEnter(*w.playerBox);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FALSE(wakeBox->enabled());
    EXPECT_TRUE(restBox->enabled());
    EXPECT_TRUE(w.snail->anim->getBool("Run"));
    EXPECT_FALSE(w.snail->anim->getBool("RotationEyes"));  // the cycle starts moving
    w.seconds(2.05);
    EXPECT_FALSE(cam->activeSelf());

    rest->onTriggerEnter(*w.playerBox);
    EXPECT_FALSE(w.snail->anim->getBool("Run"));
    EXPECT_TRUE(wakeBox->enabled());
    EXPECT_FALSE(restBox->enabled());

    wake->onTriggerEnter(*w.playerBox);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(w.snail->anim->getBool("RotationEyes"));  // the second wake starts looking
}

}  // namespace
