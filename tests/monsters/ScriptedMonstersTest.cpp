/*
 * Checks the monsters whose behaviour is scripted for one scene, apart from the general targeting
 * rules. The tests build a small rig under the map, fill in the component's fields by hand, and
 * start the script by a flag, a direct call or a camera coming on; trigger spots get
 * onTriggerEnter called with the player's collider, so no physics contact is needed. Delays are
 * checked from both sides, with one wait ending just before the moment and the next just after it.
 */
#include <gtest/gtest.h>

#include "monsters/BirdMapThreeController.h"
#include "monsters/MonsterWorld.h"
#include "monsters/MurrowLook.h"
#include "monsters/MurrowMoveMap2.h"
#include "monsters/RunSpeedBirds.h"
#include "monsters/SetBirds.h"
#include "monsters/SetCaptainQuill.h"
#include "monsters/SetSilentMap3.h"
#include "monsters/SetTrask.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace {

// The slide follows the player on x and z and keeps its own height of 1.5. Its yaw comes from the
// second number of tempCamTarget, 37, while the first, 10, must not tilt it.
TEST(ScriptedMonsters, TheMurrowSlidesAtItsOwnHeightFacingTheWayThePlayerLooks) {
    MonsterWorld w;
    eng::GameObject* m = addChildAt(*w.mapRoot(), "Murrow", {0, 1.5f, 0});
    auto* slide = m->addComponent<MurrowMoveMap2>();
    slide->speed = 4;
    // The first frame is where the slide has found the player; checkMove is raised after that.
    w.frames(1);
    ASSERT_EQ(slide->targetPlayer.get(), &w.player()->transform());
    w.putPlayer({3, 0, 4});
    w.player()->setCamControl->tempCamTarget = {10, 37};
    slide->checkMove = true;
    w.world.step(0.02);
    // One step at speed 4 covers 4 * 0.02 = 0.08 m.
    EXPECT_NEAR(glm::length(m->transform().position() - eng::Vec3(0, 1.5f, 0)), 0.08f, 1e-4);
    EXPECT_FLOAT_EQ(m->transform().position().y, 1.5f);
    EXPECT_NEAR(m->transform().eulerAngles().y, 37, 1e-3);
    EXPECT_NEAR(m->transform().eulerAngles().x, 0, 1e-3);
    // 200 steps could cover 16 m and the player is 5 m away on the ground, so the slide has to
    // stop on the spot instead of overshooting.
    for (int i = 0; i < 200; ++i) w.world.step(0.02);
    EXPECT_NEAR(m->transform().position().x, 3, 1e-5);  // there, not past
    EXPECT_NEAR(m->transform().position().z, 4, 1e-5);
    EXPECT_FLOAT_EQ(m->transform().position().y, 1.5f);
    // With the flag down the player can move 27 m off and the slide stays where it was.
    slide->checkMove = false;
    w.putPlayer({30, 0, 4});
    w.frames(10);
    EXPECT_NEAR(m->transform().position().x, 3, 1e-5);
}

// A second with the camera off shows that time alone does not start the catch. Once the camera is
// on, the next frame sets checkLose and silences the voice, the drop to kCatchPose is over by
// about 1 s, and the lose screen comes between 2.4 s and 2.55 s, when the body is hidden too.
TEST(ScriptedMonsters, TheMurrowCatchStartsWhenItsCameraComesOnAndLosesTwoAndAHalfSecondsLater) {
    MonsterWorld w;
    eng::GameObject* cam = addChildAt(*w.mapRoot(), "CamMurrow", {0, 0, 0});
    cam->setActive(false);
    eng::GameObject* rig = addChildAt(*w.mapRoot(), "MurrowRig", {0, 0, 0});
    eng::GameObject* body = addChildAt(*rig, "Body", {0, 0, 0});
    auto* voice = body->addComponent<eng::AudioSource>();
    voice->playOnAwake = false;
    auto* bodyAnim = body->addComponent<eng::Animator>();
    auto* birds = rig->addComponent<SetBirds>();
    birds->camCheckLose = cam;
    birds->birdsParent = body;
    birds->murrowMap2 = true;
    w.gc->inGame = true;
    w.seconds(1);
    EXPECT_FALSE(birds->checkLose);
    cam->setActive(true);
    w.frames(1);
    EXPECT_TRUE(birds->checkLose);
    EXPECT_FALSE(voice->enabled());
    w.seconds(1.05);
    EXPECT_FALSE(bodyAnim->enabled());  // the drop has landed
    EXPECT_NEAR(rig->transform().localPosition().y, SetBirds::kCatchPose.y, 1e-3);
    const int before = LoseEnding::count();
    w.seconds(1.35);  // 2.4 s after the camera
    EXPECT_FALSE(w.lost());
    w.seconds(0.15);
    EXPECT_TRUE(w.lost());
    EXPECT_FALSE(body->activeSelf());
    EXPECT_EQ(LoseEnding::count(), before + 1);
}

// Waking the captain puts its eyes in the rest pose, turned 180 degrees, before a frame has run.
// Two spots then share the one animator: the first keeps its default mode and starts the run, the
// second is set to AnimAttack.
TEST(ScriptedMonsters, CaptainQuillRunsWithItsEyesForwardOrAttacksThreeAndAHalfSecondsAfterEntry) {
    MonsterWorld w;
    eng::GameObject* quill = addChildAt(*w.mapRoot(), "Quill", {0, 0, 0});
    quill->setActive(false);
    auto* anim = quill->addComponent<eng::Animator>();
    anim->parameters = {{"Run", false}, {"Attack", false}};
    eng::Transform* eyes = &addChildAt(*quill, "Eyes", {0, 0, 0})->transform();
    quill->addComponent<SetCaptainQuill>()->eyesQuill = eyes;
    auto* breath = quill->addComponent<eng::AudioSource>();
    breath->playOnAwake = false;
    // Off beforehand, so that finding it on later proves the run spot enabled it.
    breath->setEnabled(false);
    quill->setActive(true);
    EXPECT_EQ(eyes->localPosition(), SetCaptainQuill::kRestEyes);
    EXPECT_NEAR(eyes->localEulerAngles().y, 180, 1e-3);

    eng::Collider* pc = w.player()->gameObject().addComponent<eng::BoxCollider>();
    auto* run = addChildAt(*w.mapRoot(), "RunSpot", {0, 0, 0})->addComponent<SetSilentMap3>();
    auto* runBox = run->gameObject().addComponent<eng::BoxCollider>();
    run->anim = anim;
    run->eyesQuill = eyes;
    run->audioCaptainQuill = breath;
    run->onTriggerEnter(*pc);
    EXPECT_EQ(eyes->localPosition(), SetCaptainQuill::kRunEyes);
    EXPECT_TRUE(breath->enabled());
    EXPECT_TRUE(anim->getBool("Run"));
    // The spot turns off its own box once it has fired.
    EXPECT_FALSE(runBox->enabled());

    eng::GameObject* cam = addChildAt(*w.mapRoot(), "QuillCam", {0, 0, 0});
    cam->setActive(false);
    auto* attack = addChildAt(*w.mapRoot(), "AttackSpot", {0, 0, 0})->addComponent<SetSilentMap3>();
    attack->gameObject().addComponent<eng::BoxCollider>();
    attack->animSilent = AnimSilent::AnimAttack;
    attack->anim = anim;
    attack->cam = cam;
    w.gc->inGame = true;
    attack->onTriggerEnter(*pc);
    EXPECT_TRUE(cam->activeSelf());
    // Attack is up by 1.05 s. The waits add up to 3.45 s, still not lost, and then 3.55 s, lost.
    w.seconds(1.05);
    EXPECT_TRUE(anim->getBool("Attack"));
    w.seconds(2.4);
    EXPECT_FALSE(w.lost());
    w.seconds(0.1);
    EXPECT_TRUE(w.lost());
}

// The monster starts in NONE, a mode in which targeting does nothing, so it stays put through
// StandUp and Roar. About a second after AnimRun it becomes a STANDSTILL guard whose target is the
// first entry of pointMove, and StandUp has been cleared.
TEST(ScriptedMonsters, TheTraskRunsToItsGuardPointASecondAfterItsRunBegins) {
    MonsterWorld w;
    EnemyController* e = w.monster({0, 0, 0}, MonsterName::NONE, MonsterType::TRASK);
    e->anim->parameters = {{"StandUp", false}, {"Roar", false}, {"Run", false}};
    e->anim->setEnabled(false);
    e->anim->setEnabled(true);
    e->pointMove = {&addChildAt(*w.mapRoot(), "Guard", {0, 0, 30})->transform()};
    auto* t = e->gameObject().addComponent<SetTrask>();
    t->enemyController = e;
    t->animatorTrask = e->anim;
    // Far outside the catching distance, since a guard catches at 5 or less.
    w.putPlayer({0, 0, -100});
    t->AnimStandUp();
    t->AnimRoar();
    EXPECT_TRUE(e->anim->getBool("StandUp"));
    EXPECT_TRUE(e->anim->getBool("Roar"));
    t->AnimRun();
    w.seconds(0.95);
    EXPECT_EQ(e->monsterName, MonsterName::NONE);
    w.seconds(0.1);
    EXPECT_EQ(e->monsterName, MonsterName::STANDSTILL);
    EXPECT_EQ(e->target(), e->pointMove[0].get());
    EXPECT_FALSE(e->anim->getBool("StandUp"));
}

// Entering the zone sets the path agent's speed to 20, raises RunSpeed, and switches the zone's
// own object off.
TEST(ScriptedMonsters, TheBirdsSprint) {
    MonsterWorld w;
    EnemyController* e = w.monster({0, 0, 0}, MonsterName::CHASE, MonsterType::BIRDS);
    e->pathAgent = e->gameObject().addComponent<eng::NavMeshAgent>();
    auto* z = addChildAt(*w.mapRoot(), "Sprint", {0, 0, 0})->addComponent<RunSpeedBirds>();
    z->enemyController = e;
    z->onTriggerEnter(*w.player()->gameObject().addComponent<eng::BoxCollider>());
    EXPECT_FLOAT_EQ(e->pathAgent->speed, 20);
    EXPECT_TRUE(e->anim->getBool("RunSpeed"));
    EXPECT_FALSE(z->gameObject().activeSelf());
}

// The area is centred on (10, 3, -5) and scaled 8 by 4 by 6, so targets may lie up to 4, 2 and 3
// from the centre. The second pass flattens it to height 0, where y has to be exactly 3.
TEST(ScriptedMonsters, AThirdMapBirdPicksItsTargetsInsideItsArea) {
    for (float height : {4.0f, 0.0f}) {
        MonsterWorld w;
        eng::GameObject* area = addChildAt(*w.mapRoot(), "Area", {10, 3, -5});
        area->transform().setLocalScale({8, height, 6});
        auto* r = area->addComponent<eng::MeshRenderer>();
        eng::GameObject* bird = addChildAt(*w.mapRoot(), "Bird", {0, 0, 0});
        bird->setActive(false);
        auto* b = bird->addComponent<BirdMapThreeController>();
        b->locationMove = r;
        b->targetBird = &addChildAt(*w.mapRoot(), "BirdTarget", {0, 0, 0})->transform();
        bird->setActive(true);
        for (int i = 0; i < 50; ++i) {
            // On the first pass no frame has run since the bird woke, and the target began at the
            // origin, 10 away on x. Finding it inside the area means a target was picked on
            // waking.
            const eng::Vec3 p = b->targetBird->position();
            EXPECT_LE(std::fabs(p.x - 10), 4.0f);
            EXPECT_LE(std::fabs(p.z + 5), 3.0f);
            if (height == 0) EXPECT_FLOAT_EQ(p.y, 3);
            else EXPECT_LE(std::fabs(p.y - 3), 2.0f);
            // Setting the bird on its target makes it arrive, so the next frame can pick another
            // and the loop samples many choices.
            bird->transform().setPosition(p);
            w.frames(1);
        }
    }
}

// The stage left at its default plays MurrowLook and LOOKANDDIE plays MurrowLookAndDie, so the
// animator needs states with exactly these names. A missing animator is tolerated.
TEST(ScriptedMonsters, TheMurrowPeeksOrPeeksAndDiesAndHidesItself) {
    MonsterWorld w;
    eng::GameObject* m = addChildAt(*w.mapRoot(), "Peeker", {0, 0, 0});
    m->setActive(false);
    auto* anim = m->addComponent<eng::Animator>();
    anim->states = {MonsterWorld::state("Idle"), MonsterWorld::state("MurrowLook"),
                    MonsterWorld::state("MurrowLookAndDie")};
    m->setActive(true);
    auto* look = m->addComponent<MurrowLook>();
    look->ChangeAnim();  // no animator yet: nothing
    EXPECT_EQ(anim->currentState(), "Idle");
    look->animator = anim;
    look->ChangeAnim();
    EXPECT_EQ(anim->currentState(), "MurrowLook");
    look->stageAnim = StageAnim::LOOKANDDIE;
    look->ChangeAnim();
    EXPECT_EQ(anim->currentState(), "MurrowLookAndDie");
    look->parentObj = m;
    // Hides whatever parentObj points to, here the peeker itself.
    look->HideObj();
    EXPECT_FALSE(m->activeSelf());
}

}  // namespace
