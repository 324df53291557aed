/*
 * Checks how EnemyController picks its target and catches the player, at the exact distances where
 * a rule flips. Tests place monster, player and target by hand in a fresh MonsterWorld, then call
 * ChangeTarget or onPhysicsStep directly, so a single decision can be read back at once. Frames
 * are run where time counts: the first choice of target, the kill sequence, the revive and the
 * half-second relocation. The patrol segments made by monster() start at x = 100, well outside the
 * reach and catch distances of a monster left at the origin.
 */
#include <gtest/gtest.h>

#include "monsters/MonsterWorld.h"

namespace {

using MN = MonsterName;
using MT = MonsterType;

// One targeting step from a monster at the origin, the player `player`
// metres along +z, and the monster's target (a point of its own) `target`
// metres along -z.
TEST(EnemyController, DistanceRules) {
    // PATROL means point 1 of segment 0, the step on from index 0. UNCHANGED means the point set
    // beforehand, and it also fits a catch that leaves the target alone, as the guard's does.
    enum Target { PATROL, PLAYER, UNCHANGED };
    struct Case {
        const char* what;
        MN mode;
        float player;
        float target;
        bool inGame;
        bool isEndGame;
        // True when this very step makes the catch. Rows that begin with isEndGame set expect it
        // to stay set while loseGame stays false, which shows that no second catch was made.
        bool killed;
        Target expect;
    } cases[] = {
        {"patrol sights at exactly 10", MN::MOVE2POINT, 10, 30, true, false, false, PLAYER},
        {"patrol does not sight beyond 10", MN::MOVE2POINT, 10.01f, 30, true, false, false, UNCHANGED},
        {"patrol catches at exactly 5", MN::MOVE2POINT, 5, 30, true, false, true, PLAYER},
        {"patrol spares beyond 5", MN::MOVE2POINT, 5.01f, 30, true, false, false, PLAYER},
        {"patrol never catches out of play", MN::MOVE2POINT, 1, 30, false, false, false, PLAYER},
        {"patrol point exactly 2 away is reached, player untested", MN::MOVE2POINT, 3, 2, true, false, false, PATROL},
        {"after a catch a patrol sights no more", MN::MOVE2POINT, 3, 30, true, true, false, UNCHANGED},
        {"chase catches at exactly 5, even out of play", MN::CHASE, 5, 30, false, false, true, PLAYER},
        {"chase follows beyond 5", MN::CHASE, 40, 30, true, false, false, PLAYER},
        {"chase catches only once", MN::CHASE, 1, 30, true, true, false, PLAYER},
        {"guard catches at exactly 5, even out of play", MN::STANDSTILL, 5, 30, false, false, true, UNCHANGED},
        {"guard spares beyond 5", MN::STANDSTILL, 5.01f, 30, true, false, false, UNCHANGED},
        {"none does nothing", MN::NONE, 1, 30, true, false, false, UNCHANGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonsterWorld w;
        w.setPatrolBound(4);
        EnemyController* e = w.monster({0, 0, 0}, c.mode, MT::NONE);
        // The target is placed by hand and no frame runs before ChangeTarget, so the distances are
        // exactly those of the row. The row with target 2 and player 3 fixes the order of the
        // rules: 3 is inside the catching distance of 5, yet the reached point wins and nobody is
        // caught.
        eng::Transform* own = &addChildAt(*w.mapRoot(), "Own", {0, 0, -c.target})->transform();
        e->setTarget(own);
        w.putPlayer({0, 0, c.player});
        w.gc->inGame = c.inGame;
        e->isEndGame = c.isEndGame;
        e->ChangeTarget();
        EXPECT_EQ(e->isEndGame, c.killed || c.isEndGame);
        EXPECT_EQ(w.gc->loseGame, c.killed);
        eng::Transform* t = e->target();
        switch (c.expect) {
            case PATROL: EXPECT_EQ(t, e->patrolPoint(0, 1)); break;
            case PLAYER: EXPECT_EQ(t, &w.player()->transform()); break;
            case UNCHANGED: EXPECT_EQ(t, own); break;
        }
    }
}

// The player stands 50 away so that no catch can interfere. At 0.2 the guard has arrived, plays
// Attack and gives up canMove; at 0.21 it does neither. The limit is inclusive, and the loop value
// and the compared literal are the same float, so the first pass is an exact hit.
TEST(EnemyController, GuardArrivesAtExactlyPointTwoAndAttacksThere) {
    for (float d : {0.2f, 0.21f}) {
        MonsterWorld w;
        EnemyController* e = w.monster({0, 0, 0}, MN::STANDSTILL, MT::TRASK);
        e->setTarget(&addChildAt(*w.mapRoot(), "Guard", {0, 0, d})->transform());
        w.putPlayer({0, 0, 50});
        e->canMove = true;
        e->ChangeTarget();
        EXPECT_EQ(e->anim->currentState() == "Attack", d <= 0.2f) << d;
        EXPECT_EQ(e->canMove, d > 0.2f) << d;
    }
}

// Two rules meet at an x gap of exactly 0.1: the step raises canMove and still leaves Run off. The
// 30 m gap on z does not count for Run, as the second half shows by changing x alone.
TEST(EnemyController, XWithinAPointOneBothWantsToRunAndStopsTheRun) {
    MonsterWorld w;
    EnemyController* e = w.monster({0, 0, 0}, MN::CHASE, MT::NONE);
    w.putPlayer({0.1f, 0, 30});  // exactly 0.1 apart on x (the monster stands at 0)
    e->setTarget(&w.player()->transform());
    e->canMove = false;
    e->onPhysicsStep();
    EXPECT_TRUE(e->canMove);
    EXPECT_FALSE(e->anim->getBool("Run"));
    // With x now 3 apart and canMove already up from the step before, Run comes on.
    w.putPlayer({3, 0, 30});
    e->onPhysicsStep();
    EXPECT_TRUE(e->anim->getBool("Run"));
}

// With four points the index climbs to 3 and turns back without repeating an end: 0, 1, 2, 3, 2,
// 1, 0, 1. The player is kept far off so that it is never sighted.
TEST(EnemyController, PatrolWalksItsPointsBackAndForth) {
    MonsterWorld w;
    w.setPatrolBound(4);
    EnemyController* e = w.monster({0, 0, 0}, MN::MOVE2POINT, MT::REDMONSTER);
    w.putPlayer({-500, 0, -500});
    w.frames(1);  // first frame: the target is point 0 of segment 0
    ASSERT_EQ(e->target(), e->patrolPoint(0, 0));
    std::vector<int> visited{e->indexMove};
    for (int i = 0; i < 7; ++i) {
        // Putting the monster right on its target stands in for the walk, so the next ChangeTarget
        // finds the point reached, moves the index on and drops canMove.
        e->transform().setPosition(e->target()->position());
        e->ChangeTarget();
        visited.push_back(e->indexMove);
        EXPECT_EQ(e->target(), e->patrolPoint(0, e->indexMove));
        EXPECT_FALSE(e->canMove);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
}

TEST(EnemyController, ASightedPlayerIsFollowedAnywhereUntilReachedOutOfPlay) {
    MonsterWorld w;
    w.setPatrolBound(4);
    EnemyController* e = w.monster({0, 0, 0}, MN::MOVE2POINT, MT::NONE);
    w.putPlayer({0, 0, 50});
    w.frames(1);
    // 9 is inside the sighting distance of 10 and outside the catching distance of 5, so the
    // patrol takes the player as its target without ending the game. At 39 it would not sight the
    // player afresh, but it keeps the target it has.
    w.putPlayer({0, 0, 9});
    e->ChangeTarget();
    ASSERT_EQ(e->target(), &w.player()->transform());
    w.putPlayer({0, 0, 39});
    e->ChangeTarget();
    EXPECT_EQ(e->target(), &w.player()->transform());
    // Within 2 of the player with play stopped: the player counts as a reached point.
    w.gc->inGame = false;
    w.putPlayer({0, 0, 1.5f});
    e->ChangeTarget();
    EXPECT_FALSE(e->isEndGame);
    EXPECT_EQ(e->target(), e->patrolPoint(0, 1));
}

// The kill of each creature: what its animator plays, when the lose screen
// comes, and the birds' own sound and flock switch by mode.
TEST(EnemyController, KillSequenceByModeAndType) {
    // A row gives the timeline after the catch. For REDMONSTER that is Attack at once, Kill at 3
    // s, and Run at 4 s together with the lose screen; TRASK stays in Idle for its first second.
    struct Case {
        MN mode;
        MT type;
        std::vector<std::pair<double, const char*>> states;  // seconds after the kill, state entered
        double loseAfter;
        bool birdSound;
        bool flockSwitch;
    } cases[] = {
        {MN::MOVE2POINT, MT::BIRDS, {{0, "Attack"}, {2, "Kill"}}, 3.5, true, false},
        {MN::CHASE, MT::BIRDS, {{0, "Attack"}, {2, "Kill"}}, 3.5, true, true},
        {MN::STANDSTILL, MT::BIRDS, {{0, "Attack"}, {2, "Kill"}}, 3.5, false, false},
        {MN::CHASE, MT::REDMONSTER, {{0, "Attack"}, {3, "Kill"}, {4, "Run"}}, 4, false, false},
        {MN::CHASE, MT::BLUEMONSTER, {{0, "Attack"}, {2, "Kill"}}, 3, false, false},
        {MN::CHASE, MT::TRASK, {{1, "Attack"}}, 3, false, false},
        {MN::CHASE, MT::MURROW, {{0, "Attack"}}, 2, false, false},
        {MN::CHASE, MT::NONE, {}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(int(c.mode)) + " type " + std::to_string(int(c.type)));
        MonsterWorld w;
        w.setPatrolBound(4);
        EnemyController* e = w.monster({0, 0, 0}, c.mode, c.type);
        auto* voice = e->gameObject().addComponent<eng::AudioSource>();
        voice->playOnAwake = false;
        w.putPlayer({0, 0, 300});
        w.frames(1);
        // Point 0 of segment 0 lies at (100, 0, 100), about 141 m away, so neither the
        // reached-point rule nor the guard's arrival can come before the catch tested here.
        e->setTarget(e->patrolPoint(0, 0));
        w.putPlayer({0, 0, 3});
        // Cleared after the set-up frame, so the first recorded sound belongs to the kill.
        w.audio->clearPlayedSounds();
        // The count runs on from case to case, so the check below compares with the value before
        // this kill.
        const int lostBefore = LoseEnding::count();
        e->ChangeTarget();
        ASSERT_TRUE(e->isEndGame);
        EXPECT_TRUE(w.gc->loseGame);
        EXPECT_FALSE(w.gc->inGame);
        EXPECT_FLOAT_EQ(w.player()->speed, 0);
        EXPECT_TRUE(e->camEnemy->activeSelf());
        EXPECT_FALSE(e->targetFollower->enabled());
        EXPECT_EQ(e->getComponent<eng::AudioSource>()->enabled(), c.type != MT::MURROW);
        EXPECT_EQ(!w.audio->playedSounds().empty() && w.audio->playedSounds().front() == "BirdAttack", c.birdSound);
        EXPECT_EQ(e->birdsAttack->activeSelf(), c.flockSwitch);
        EXPECT_EQ(e->birdsNormal->activeSelf(), !c.flockSwitch);
        EXPECT_EQ(w.lost(), c.loseAfter == 0);  // NONE: the lose screen in the shake's own step

        // Frame by frame: each state shows up at its time, the map goes at the end.
        std::vector<std::pair<double, std::string>> seen;
        std::string last = e->anim->currentState();
        // An animator still in Idle has entered nothing yet. Another state found here was set by
        // ChangeTarget itself and is timed at 0.
        if (last != "Idle") seen.push_back({0, last});
        // -1 means not lost yet. A row with loseAfter 0 skips the loop, since its lose screen was
        // already checked above.
        double lostAt = c.loseAfter == 0 ? 0 : -1;
        // Six seconds is longer than the slowest sequence, 4 s. If the map never goes, lostAt
        // stays -1 and the check after the loop fails. The condition is tested after a whole
        // frame, so a state entered in the losing frame is still recorded.
        for (int f = 1; f <= 6 * 60 && lostAt < 0; ++f) {
            w.frames(1);
            const double t = f / 60.0;
            if (e->anim->currentState() != last) {
                last = e->anim->currentState();
                seen.push_back({t, last});
            }
            if (w.lost()) lostAt = t;
        }
        EXPECT_NEAR(lostAt, c.loseAfter, 1.0 / 60 + 1e-9);
        EXPECT_EQ(LoseEnding::count(), lostBefore + 1);
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(seen.size(), c.states.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].second, c.states[i].second);
            EXPECT_NEAR(seen[i].first, c.states[i].first, 1.0 / 60 + 1e-9);
        }
    }
}

// The monster is first moved on to segment 1 and then made to catch the player, so the zeros after
// PlayAgain show a real reset. The default map index is 1, whose monster survives a revive, so the
// pointer e stays good.
TEST(EnemyController, AReviveBringsTheMonsterBackOnSegmentZero) {
    MonsterWorld w;
    w.setPatrolBound(4);
    EnemyController* e = w.monster({0, 0, 0}, MN::MOVE2POINT, MT::BLUEMONSTER);
    w.putPlayer({-500, 0, 0});
    w.frames(1);
    e->SetPosEnemy();
    EXPECT_EQ(e->indexCountMove, 1);
    // 4 m from the monster's new place, inside the catching distance of 5. A patrol catches in
    // play alone, hence inGame is raised before the step.
    w.putPlayer({0, 0, 104});
    e->transform().setPosition({0, 0, 100});
    w.gc->inGame = true;
    e->ChangeTarget();
    ASSERT_TRUE(e->isEndGame);
    // Just past the 3 s that BLUEMONSTER takes to bring the lose screen.
    w.seconds(3.2);
    ASSERT_TRUE(w.lost());

    w.gc->PlayAgain();
    w.frames(1);
    EXPECT_FALSE(e->isEndGame);
    EXPECT_EQ(e->indexCountMove, 0);
    EXPECT_EQ(e->indexMove, 0);
    EXPECT_FALSE(e->camEnemy->activeSelf());
    EXPECT_TRUE(e->targetFollower->enabled());
    EXPECT_FALSE(w.lost());
}

// SetPosEnemy raises the segment index at once but puts the monster on point 0 of the old segment,
// with agent and follower off. The waits of 0.45 s and then 0.1 s bracket the half second, after
// which both come back on and the mode turns from CHASE to MOVE2POINT.
TEST(EnemyController, RelocationParksTheMonsterHalfASecondAtTheSegmentItLeft) {
    MonsterWorld w;
    w.setPatrolBound(4);
    auto* agentHolder = w.monster({0, 0, 0}, MN::CHASE, MT::REDMONSTER);
    EnemyController* e = agentHolder;
    e->pathAgent = e->gameObject().addComponent<eng::NavMeshAgent>();
    w.putPlayer({-300, 0, 0});
    w.frames(1);
    e->SetPosEnemy();
    EXPECT_EQ(e->indexCountMove, 1);
    EXPECT_EQ(e->indexMove, 0);
    EXPECT_EQ(e->transform().position(), e->patrolPoint(0, 0)->position());
    EXPECT_FALSE(e->pathAgent->enabled());
    EXPECT_FALSE(e->targetFollower->enabled());
    w.seconds(0.45);
    EXPECT_FALSE(e->pathAgent->enabled());
    EXPECT_EQ(e->monsterName, MN::CHASE);
    w.seconds(0.1);
    EXPECT_TRUE(e->pathAgent->enabled());
    EXPECT_TRUE(e->targetFollower->enabled());
    EXPECT_EQ(e->monsterName, MN::MOVE2POINT);
    // It stands on its target, point 0 of the segment it left, so the
    // waypoint rule carries the walk on in the next segment from index 1.
    EXPECT_EQ(e->target(), e->patrolPoint(1, 1));
}

}  // namespace
