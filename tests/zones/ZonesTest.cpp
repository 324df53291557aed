/*
 * Checks trigger zones one at a time: who sets them off, what they change, and how long timed
 * effects last. Each test builds a world, hangs a zone under its map and fills in what it needs.
 * Most then call the trigger method directly, so an entry does not depend on physics; the test
 * with two player colliders instead moves the player and lets the world step. A zone that fires
 * writes one line to ZoneLog, which is how the table of tags and the entry counts are read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "monsters/BoxCheckSnail.h"
#include "monsters/BoxEnemyMap1.h"
#include "monsters/BoxMoveEnemy.h"
#include "monsters/ChangeTargetEnemy.h"
#include "monsters/MLSnailController.h"
#include "monsters/MonsterWorld.h"
#include "monsters/MurrowLook.h"
#include "monsters/MurrowMoveMap2.h"
#include "monsters/RunSpeedBirds.h"
#include "monsters/SetSilentMap3.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "zones/BoxAddParentPlayer.h"
#include "zones/BoxCheckMurrow2.h"
#include "zones/BoxCheckMurrowLookAndDie.h"
#include "zones/BoxCheckRewards.h"
#include "zones/BoxCloseDoor.h"
#include "zones/BoxColliderglass.h"
#include "zones/BoxDisplaySpeech.h"
#include "zones/BoxLoseGameMurrow.h"
#include "zones/BoxMoveChair.h"
#include "zones/BoxRotAndMoveDoor.h"
#include "zones/BoxRotationCamera.h"
#include "zones/BoxSpeedPlayer.h"
#include "zones/BoxTutorialsTrask.h"
#include "zones/DeadZone.h"
#include "zones/SpawnAgainPlayer.h"

namespace {

// A zone object with its trigger box under the map.
template <class Z>
Z* zone(MonsterWorld& w, const char* name = "Zone") {
    eng::GameObject* o = addChildAt(*w.mapRoot(), name, {0, 0, -50});
    o->addComponent<eng::BoxCollider>()->isTrigger = true;
    return o->addComponent<Z>();
}

// Something tagged `tag` with a collider, standing where nothing else is;
// an "Enemy" collider sits on a child of a monster, as monsters carry them.
eng::Collider* visitor(MonsterWorld& w, const std::string& tag) {
    eng::GameObject* parent = w.mapRoot();
    if (tag == "Enemy") parent = &w.monster({0, 0, -200}, MonsterName::NONE, MonsterType::NONE)->gameObject();
    eng::GameObject* o = addChildAt(*parent, ("Visitor" + tag).c_str(), {0, 0, -300});
    o->setTag(tag);
    return o->addComponent<eng::BoxCollider>();
}

TEST(Zones, EachKindFiresOnlyForItsTags) {
    using Make = std::function<eng::Component*(MonsterWorld&)>;
    // One row of the table: `kind` labels failures, `make` builds the zone in a given world, and
    // `firesFor` lists the tags that must set it off. A tag left out must leave the log empty, so
    // an empty list means that none of the tags tried fires it.
    struct Case {
        const char* kind;
        Make make;
        std::vector<std::string> firesFor;
    } cases[] = {
        {"DeadZone", [](MonsterWorld& w) { return zone<DeadZone>(w); }, {"Player"}},
        {"SpawnAgainPlayer", [](MonsterWorld& w) { return zone<SpawnAgainPlayer>(w); }, {"Player"}},
        {"BoxSpeedPlayer", [](MonsterWorld& w) { return zone<BoxSpeedPlayer>(w); }, {"Player"}},
        {"BoxDisplaySpeech", [](MonsterWorld& w) { return zone<BoxDisplaySpeech>(w); }, {"Player"}},
        {"BoxCheckRewards", [](MonsterWorld& w) { return zone<BoxCheckRewards>(w); }, {"Player", "Enemy"}},
        {"BoxCheckRewards ignoring the player",
         [](MonsterWorld& w) {
             auto* z = zone<BoxCheckRewards>(w);
             z->checkNoColli = true;
             return z;
         },
         {"Enemy"}},
        {"BoxColliderglass", [](MonsterWorld& w) { return zone<BoxColliderglass>(w); }, {"Drone"}},
        {"BoxCloseDoor", [](MonsterWorld& w) { return zone<BoxCloseDoor>(w); }, {"Player"}},
        {"BoxRotAndMoveDoor moving", [](MonsterWorld& w) { return zone<BoxRotAndMoveDoor>(w); }, {"Enemy"}},
        {"BoxRotAndMoveDoor turning",
         [](MonsterWorld& w) {
             auto* z = zone<BoxRotAndMoveDoor>(w);
             // A turning door ignores even the monster that sets a moving one going.
             z->typeBox = TypeBox::ROTATION;
             return z;
         },
         {}},
        {"BoxLoseGameMurrow", [](MonsterWorld& w) { return zone<BoxLoseGameMurrow>(w); }, {"Player"}},
        {"BoxCheckMurrow2", [](MonsterWorld& w) { return zone<BoxCheckMurrow2>(w); }, {"Player"}},
        {"BoxCheckMurrowLookAndDie",
         [](MonsterWorld& w) {
             auto* z = zone<BoxCheckMurrowLookAndDie>(w);
             // The zone fires only when `box` is set; the next row leaves it unset and expects
             // silence, even for the player.
             z->box = addChildAt(*w.mapRoot(), "NextBox", {0, 0, 0});
             return z;
         },
         {"Player"}},
        {"BoxCheckMurrowLookAndDie without its next box", [](MonsterWorld& w) { return zone<BoxCheckMurrowLookAndDie>(w); },
         {}},
        {"BoxRotationCamera", [](MonsterWorld& w) { return zone<BoxRotationCamera>(w); }, {"Player"}},
        {"BoxTutorialsTrask", [](MonsterWorld& w) { return zone<BoxTutorialsTrask>(w); }, {"Player"}},
        {"BoxMoveChair", [](MonsterWorld& w) { return zone<BoxMoveChair>(w); }, {"Chair"}},
        {"ChangeTargetEnemy", [](MonsterWorld& w) { return zone<ChangeTargetEnemy>(w); }, {"Player"}},
        {"BoxMoveEnemy", [](MonsterWorld& w) { return zone<BoxMoveEnemy>(w); }, {"Player", "Enemy"}},
        {"BoxEnemyMap1", [](MonsterWorld& w) { return zone<BoxEnemyMap1>(w); }, {"Player"}},
        {"BoxCheckSnail", [](MonsterWorld& w) { return zone<BoxCheckSnail>(w); }, {"Player"}},
        {"SetSilentMap3", [](MonsterWorld& w) { return zone<SetSilentMap3>(w); }, {"Player"}},
        {"RunSpeedBirds with the birds about",
         [](MonsterWorld& w) {
             auto* z = zone<RunSpeedBirds>(w);
             // What matters to this zone is whether the birds' object is active, not who enters:
             // active, all five tags fire it; inactive, as in the next row, none does.
             z->enemyController = w.monster({0, 0, -100}, MonsterName::NONE, MonsterType::BIRDS);
             return z;
         },
         {"Player", "Enemy", "Drone", "Chair", "Untagged"}},
        {"RunSpeedBirds with the birds away",
         [](MonsterWorld& w) {
             auto* z = zone<RunSpeedBirds>(w);
             auto* birds = w.monster({0, 0, -100}, MonsterName::NONE, MonsterType::BIRDS);
             z->enemyController = birds;
             birds->gameObject().setActive(false);
             return z;
         },
         {}},
    };
    for (const Case& c : cases)
        for (const std::string tag : {"Player", "Enemy", "Drone", "Chair", "Untagged"}) {
            SCOPED_TRACE(std::string(c.kind) + " entered by " + tag);
            // A new world for each pair, because a fired zone can end the map, switch itself off
            // or change the player.
            MonsterWorld w;
            eng::Component* z = c.make(w);
            eng::Collider* by = tag == "Player" ? nullptr : visitor(w, tag);
            if (!by) {
                by = w.player()->gameObject().addComponent<eng::BoxCollider>();
            }
            // Cleared after the zone and visitor are built, so only the entry below can add a
            // line.
            ZoneLog::clear();
            z->onTriggerEnter(*by);
            const bool expected = std::find(c.firesFor.begin(), c.firesFor.end(), tag) != c.firesFor.end();
            // ASSERT leaves the whole test on a mismatch, because reading lines()[0] from an empty
            // log would be invalid.
            ASSERT_EQ(ZoneLog::lines().size(), expected ? 1u : 0u);
            if (expected) {
                EXPECT_EQ(ZoneLog::lines()[0], z->gameObject().path() + " " + tag);
            }
        }
}

// The player carries a controller and a capsule; a zone that fires on every
// entry (a look that does nothing) must hear one entry each time the player
// walks in, not one per collider.
TEST(Zones, APlayerWithTwoCollidersSetsAZoneOffOncePerEntry) {
    MonsterWorld w;
    auto* z = zone<BoxRotationCamera>(w);
    z->boxCollider = z->getComponent<eng::BoxCollider>();
    PlayerMovement* player = w.player();
    player->setEnabled(false);  // stands where it is put
    player->gameObject().addComponent<eng::CharacterController>();
    player->gameObject().addComponent<eng::CapsuleCollider>()->radius = 0.6f;
    ZoneLog::clear();
    for (int entry = 1; entry <= 2; ++entry) {
        // Three frames let the step notice the overlap, and the count is a running total: 1 after
        // the first entry, 2 after the second. A zone hearing each collider separately would give
        // 2 at once.
        w.putPlayer({0, 0, -50});
        w.frames(3);
        EXPECT_EQ(ZoneLog::lines().size(), static_cast<size_t>(entry));
        w.putPlayer({0, 0, -40});
        w.frames(3);
    }
}

TEST(Zones, SpeedStripBoostsOrRestoresFromTheBaseSpeed) {
    // With a base speed of 5, a flash of 0 must give 6, while 1 and 7 give 5, the base itself.
    struct Case {
        int flash;
        float expect;
    } cases[] = {{0, 6}, {1, 5}, {7, 5}};
    for (const Case& c : cases) {
        MonsterWorld w;
        w.gc->speedPlayer = 5;
        // Starting at 3, not 5, shows that the result comes from gc->speedPlayer and not from the
        // speed the player had.
        w.player()->speed = 3;
        auto* z = zone<BoxSpeedPlayer>(w);
        z->speedFlash = c.flash;
        z->objSpeed = addChildAt(*w.mapRoot(), "SpeedLines", {0, 0, 0});
        z->objSpeed->setActive(false);
        z->onTriggerEnter(*w.player()->gameObject().addComponent<eng::BoxCollider>());
        EXPECT_FLOAT_EQ(w.player()->speed, c.expect) << c.flash;
        EXPECT_TRUE(z->objSpeed->activeSelf());
        EXPECT_FALSE(z->gameObject().activeSelf());
    }
}

TEST(Zones, ACheckpointMovesTheRevivePointAndGoes) {
    MonsterWorld w;
    auto* z = zone<SpawnAgainPlayer>(w);
    z->vtSpawn = 1;
    // The zone is gone a frame after it fires, so `z` must not be used from then on; the Ref can
    // still be tested.
    eng::Ref<eng::GameObject> obj(&z->gameObject());
    z->onTriggerEnter(*w.player()->gameObject().addComponent<eng::BoxCollider>());
    EXPECT_EQ(w.gc->vtSpawnAgain, 1);
    w.frames(1);
    EXPECT_FALSE(obj);
    w.gc->PlayAgain();
    const eng::Vec3 at = w.player()->transform().position();
    // Either of two points for the checkpoint is accepted, as the test does not fix which one
    // PlayAgain picks.
    EXPECT_TRUE(at == CoreWorld::checkpointPoint(1, 1, 0) || at == CoreWorld::checkpointPoint(1, 1, 1));
}

TEST(Zones, ADeathZoneEndsTheMapWithoutTheKillExtras) {
    MonsterWorld w;
    eng::GameObject* kept = addChildAt(*w.mapRoot(), "Lamp", {0, 0, 0});
    // The lamp goes on the map's setActiveTrueObj list so that the last check can show this death
    // left it as it was, just as loseGame stays false although the map is lost.
    w.map()->setActiveTrueObj = {kept};
    w.gc->inGame = true;
    zone<DeadZone>(w)->onTriggerEnter(*w.player()->gameObject().addComponent<eng::BoxCollider>());
    EXPECT_TRUE(w.lost());
    EXPECT_FALSE(w.gc->inGame);
    EXPECT_FALSE(w.gc->loseGame);
    EXPECT_TRUE(kept->activeSelf());
}

TEST(Zones, RidingZoneParentsThePlayerEveryStepAndLetsGoOnLeaving) {
    MonsterWorld w;
    auto* z = zone<BoxAddParentPlayer>(w);
    eng::GameObject* chair = addChildAt(*w.mapRoot(), "Chair", {4, 0, 4});
    z->parentChair = &chair->transform();
    eng::Collider* pc = w.player()->gameObject().addComponent<eng::BoxCollider>();
    z->onTriggerStay(*pc);
    EXPECT_EQ(w.player()->gameObject().parent(), chair);
    // Detached by hand between two stay calls: the second must attach the player again, so
    // parenting is not a one-time act on entry.
    w.player()->gameObject().setParent(nullptr);
    z->onTriggerStay(*pc);
    EXPECT_EQ(w.player()->gameObject().parent(), chair);
    z->onTriggerExit(*pc);
    EXPECT_EQ(w.player()->gameObject().parent(), nullptr);
}

TEST(Zones, CameraCutScenesHoldTheViewForTheirTimes) {
    // One scene per row. `stage` also picks the zone: NONE builds a BoxRotationCamera driven by
    // `rot`, any other value a BoxTutorialsTrask. `trask` says whether the Trask object must be
    // shown, which only the waking scene does.
    struct Case {
        const char* what;
        RotationCam rot;
        Stage stage;
        double holds;  // seconds the camera is shown; 0: never
        bool trask;
    } cases[] = {
        {"white room look", RotationCam::CamRotationWhiteMap3, Stage::NONE, 2, false},
        {"no look", RotationCam::NONE, Stage::NONE, 0, false},
        {"Trask wakes", RotationCam::NONE, Stage::CAM1MAP1, 12.9, true},
        {"Trask looked at again", RotationCam::NONE, Stage::CAM2MAP1, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonsterWorld w;
        eng::GameObject* cam = addChildAt(*w.mapRoot(), "Cam", {0, 0, 0});
        cam->setActive(false);
        eng::GameObject* trask = addChildAt(*w.mapRoot(), "Trask", {0, 0, 0});
        trask->setActive(false);
        eng::GameObject* lamp = addChildAt(*w.mapRoot(), "Lamp", {0, 0, 0});
        lamp->setActive(false);
        eng::Component* z;
        eng::BoxCollider* box;
        if (c.stage == Stage::NONE) {
            auto* r = zone<BoxRotationCamera>(w);
            r->cam = cam;
            r->rotationCam = c.rot;
            // Both the zone and the local `box` get the collider, so its enabled flag can be
            // checked without knowing which kind was built.
            r->boxCollider = box = r->getComponent<eng::BoxCollider>();
            z = r;
        } else {
            auto* t = zone<BoxTutorialsTrask>(w);
            t->camActive = cam;
            t->stage = c.stage;
            t->traskPrefab = trask;
            t->lampObj = lamp;
            t->boxCollider = box = t->getComponent<eng::BoxCollider>();
            z = t;
        }
        z->onTriggerEnter(*w.player()->gameObject().addComponent<eng::BoxCollider>());
        EXPECT_EQ(cam->activeSelf(), c.holds > 0);
        EXPECT_EQ(box->enabled(), c.holds == 0);  // a look that does nothing fires again next time
        EXPECT_EQ(trask->activeSelf(), c.trask);
        if (c.holds == 0) continue;
        EXPECT_FALSE(w.player()->setCamControl->camTarget->gameObject().activeSelf());  // the view is taken
        // Straddles the end: a hold of 12.9 s is sampled at 12.85 s, still showing, and at 12.95
        // s, when the camera is off and the view given back.
        w.seconds(c.holds - 0.05);
        EXPECT_TRUE(cam->activeSelf());
        w.seconds(0.1);
        EXPECT_FALSE(cam->activeSelf());
        EXPECT_TRUE(w.player()->setCamControl->camTarget->gameObject().activeSelf());
        // Read only after the hold, so this proves the lamp is on by then, not the moment it came
        // on.
        if (c.stage != Stage::NONE) {
            EXPECT_TRUE(lamp->activeSelf());
        }
    }
}

TEST(Zones, EveryChairEntryStartsItsOwnPushFourSecondsLater) {
    MonsterWorld w;
    auto* z = zone<BoxMoveChair>(w);
    eng::GameObject* chair = addChildAt(*w.mapRoot(), "Chair", {0, 0, 0});
    chair->setTag("Chair");
    z->chair = &chair->transform();
    z->posMoveChair = {{0, 0, 0}, {8, 0, 0}};
    eng::Collider* c = chair->addComponent<eng::BoxCollider>();
    z->onTriggerEnter(*c);
    w.seconds(1);
    // Each push starts 4 s after its own entry, so at 4 s and 5 s; the checks below expect the
    // first to be over by 8.5 s and the second by 9.5 s.
    z->onTriggerEnter(*c);
    w.seconds(2.9);  // 3.9 s after the first entry: still waiting
    EXPECT_FLOAT_EQ(chair->transform().localPosition().x, 0);
    w.seconds(0.6);
    EXPECT_GT(chair->transform().localPosition().x, 0);
    w.seconds(4);  // 8.5 s: the first push is over, the second, a second behind, still rolls
    EXPECT_GT(chair->transform().localPosition().x, 6);
    // If the second entry were ignored, the chair would rest at 8 by now and fail this bound; if
    // it replaced the first, the chair would not yet have moved at 4.5 s.
    EXPECT_LT(chair->transform().localPosition().x, 7.9);
    w.seconds(1);
    EXPECT_NEAR(chair->transform().localPosition().x, 8, 1e-4);
}

TEST(Zones, MurrowZonesWakeParkHideAndHandOver) {
    MonsterWorld w;
    eng::GameObject* murrow = addChildAt(*w.mapRoot(), "Murrow", {0, 0, 0});
    auto* slide = murrow->addComponent<MurrowMoveMap2>();
    auto* voice = murrow->addComponent<eng::AudioSource>();
    voice->playOnAwake = false;
    voice->setEnabled(false);
    eng::GameObject* body = addChildAt(*murrow, "Body", {0, 0, 0});
    body->setActive(false);
    eng::GameObject* next = addChildAt(*w.mapRoot(), "Next", {0, 0, 0});
    next->setActive(false);
    eng::Collider* pc = w.player()->gameObject().addComponent<eng::BoxCollider>();

    auto* wake = zone<BoxCheckMurrow2>(w, "Wake");
    wake->objInMurrow = {body};
    wake->murrowMoveMap2 = slide;
    wake->boxCheckMurrow = next;
    // With checkMoveMurrow set the zone turns everything on: the slide, the voice, the body and
    // the next zone, and then itself off.
    wake->checkMoveMurrow = true;
    wake->onTriggerEnter(*pc);
    EXPECT_TRUE(slide->checkMove);
    EXPECT_TRUE(voice->enabled());
    EXPECT_TRUE(body->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(wake->gameObject().activeSelf());

    // Neither flag is set here, which makes the same kind of zone stop the slide, silence the
    // voice and hide the body.
    auto* park = zone<BoxCheckMurrow2>(w, "Park");
    park->objInMurrow = {body};
    park->murrowMoveMap2 = slide;
    park->onTriggerEnter(*pc);
    EXPECT_FALSE(slide->checkMove);
    EXPECT_FALSE(voice->enabled());
    EXPECT_FALSE(body->activeSelf());

    // Hiding needs no MurrowMoveMap2, and the zone stays active, so it works on each entry; the
    // body is shown again before each pass to prove it.
    auto* hide = zone<BoxCheckMurrow2>(w, "Hide");
    hide->objInMurrow = {body};
    hide->checkHideMurrow = true;
    for (int i = 0; i < 3; ++i) {
        body->setActive(true);
        hide->onTriggerEnter(*pc);
        EXPECT_FALSE(body->activeSelf());
        EXPECT_TRUE(hide->gameObject().activeSelf());
    }
    // One line from waking, one from parking and three from hiding.
    EXPECT_EQ(ZoneLog::lines().size(), 5u);
}

// A monster walking into the waking zone goes back to the start of its
// patrol; one with no patrol (a guard, a chaser) walks on as it was, and a
// correct map logs no error for it.
TEST(Zones, TheWakingZoneSendsOnlyPatrollingMonstersBack) {
    for (const int segments : {2, 0}) {
        SCOPED_TRACE(segments);
        MonsterWorld w;
        auto* z = zone<BoxMoveEnemy>(w);
        // The last argument sets the patrol's segments; with 0 the monster has no patrol to go
        // back to.
        EnemyController* e = w.monster({0, 0, -200}, MonsterName::CHASE, MonsterType::BLUEMONSTER, segments);
        eng::Transform* was = &w.player()->transform();
        e->setTarget(was);
        // The tagged collider is on a child, so the zone has to find the controller from the body
        // that touched it.
        eng::GameObject* body = addChildAt(e->gameObject(), "Body", {0, 0, 0});
        body->setTag("Enemy");
        eng::Log::clear();
        z->onTriggerEnter(*body->addComponent<eng::BoxCollider>());
        // pointMoves is read only when there is a patrol; otherwise the target must still be the
        // player's transform set above.
        EXPECT_EQ(e->target(), segments ? e->pointMoves[0].point[0].get() : was);
        for (const eng::LogLine& l : eng::Log::lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.text;
    }
}

TEST(Zones, TheDroneBreaksTheGlass) {
    MonsterWorld w;
    auto* z = zone<BoxColliderglass>(w);
    // Here `glassFake` is the whole pane, visible until the hit, and `glassReal` the broken one,
    // hidden until then.
    z->glassFake = addChildAt(*w.mapRoot(), "Pane", {0, 0, 0});
    z->glassReal = addChildAt(*w.mapRoot(), "Broken", {0, 0, 0});
    z->glassReal->setActive(false);
    z->onTriggerEnter(*visitor(w, "Drone"));
    EXPECT_FALSE(z->glassFake->activeSelf());
    EXPECT_TRUE(z->glassReal->activeSelf());
    EXPECT_FALSE(z->gameObject().activeSelf());
}

TEST(Zones, ADoorShutsBehindThePlayerOnce) {
    MonsterWorld w;
    auto* z = zone<BoxCloseDoor>(w);
    eng::GameObject* leaf = addChildAt(*w.mapRoot(), "Leaf", {0, 0, 0});
    leaf->transform().setLocalEulerAngles({0, 90, 0});
    z->animMove = {&leaf->transform()};
    z->movePosition = MovePosition::ROTATIONY;
    // With ROTATIONY this is the angle to end at: the leaf starts at 90 degrees about y and must
    // close to 0.
    z->distanceMove = 0;
    eng::BoxCollider* box = z->getComponent<eng::BoxCollider>();
    w.audio->clearPlayedSounds();
    z->onTriggerEnter(*w.player()->gameObject().addComponent<eng::BoxCollider>());
    ASSERT_FALSE(w.audio->playedSounds().empty());
    EXPECT_EQ(w.audio->playedSounds().front(), "CollectItem");
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(z->canPickUp);
    // The item's door timing: sound, then the swing of timeMove.
    const double shut = z->delaySoundOpenDoor + z->delayOpenDoor + z->timeMove;
    // Degrees from shut, either way round.
    auto open = [&] {
        // Angles near shut may read as 0.005 or 359.995; both give 0.005, while the starting 90
        // stays 90.
        const float y = leaf->transform().localEulerAngles().y;
        return std::min(y, 360 - y);
    };
    w.seconds(shut - 0.3);
    EXPECT_GT(open(), 1.0f);
    w.seconds(0.4);
    EXPECT_NEAR(open(), 0.0f, 0.01f);
    EXPECT_TRUE(z->gameObject().activeSelf());
}

TEST(Zones, AMonsterSetsItsDoorGoing) {
    for (const TypeBox type : {TypeBox::MOVE, TypeBox::ROTATION}) {
        SCOPED_TRACE(static_cast<int>(type));
        MonsterWorld w;
        auto* z = zone<BoxRotAndMoveDoor>(w);
        z->typeBox = type;
        auto* anim = addChildAt(*w.mapRoot(), "DoorAnim", {0, 0, 0})->addComponent<eng::Animator>();
        anim->setEnabled(false);
        z->animatorDoor = anim;
        z->onTriggerEnter(*visitor(w, "Enemy"));
        // A moving door starts its animator and switches its box off; a turning one does neither,
        // so its box stays on.
        const bool moves = type == TypeBox::MOVE;
        EXPECT_EQ(anim->enabled(), moves);
        EXPECT_EQ(z->getComponent<eng::BoxCollider>()->enabled(), !moves);
    }
}

}  // namespace
