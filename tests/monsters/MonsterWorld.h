#pragma once
// The small game world of the core tests with a map in play, a sound table
// that records what plays, and monsters made in code: an animator with the
// states a monster's kill names, a follower for its target, a kill camera and
// the bird flock's two looks.
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "core/CoreWorld.h"
#include "core/LoseEnding.h"
#include "monsters/EnemyController.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/nav/DestinationFollower.h"
#include "platform/nav/NavMeshAgent.h"
#include "zones/ZoneLog.h"

class MonsterWorld : public CoreWorld {
public:
    AudioManager* audio = nullptr;

    // Map index 0 re-creates its bird monster on a revive; the others keep theirs.
    explicit MonsterWorld(int chapter = 1) {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        ZoneLog::clear();
        eng::GameObject* a = world.createObject("Audio");
        audio = a->addComponent<AudioManager>();
        for (const char* name : {"BirdAttack", "Cheep", "CollectItem", "BreakGlass"}) {
            auto clip = std::make_unique<eng::AudioClip>();
            clip->samples.assign(2205, 0);
            auto* c = static_cast<eng::AudioClip*>(world.assets().add("clip", name, std::move(clip)));
            audio->sounds.push_back(Sound(name, c, false));
            auto* s = world.createObject(name, a)->addComponent<eng::AudioSource>();
            s->playOnAwake = false;
            audio->audioSourceOncePlay.push_back(s);
        }
        gc->PlayChapter(chapter);
        frames(1);
    }

    eng::GameObject* mapRoot() const { return &map()->gameObject(); }

    // Patrol points of the map's bound: pointMoveAI gets `count` entries.
    void setPatrolBound(int count) {
        map()->pointMoveAI.clear();
        for (int i = 0; i < count; ++i)
            map()->pointMoveAI.push_back(&addChildAt(*mapRoot(), ("AI" + std::to_string(i)).c_str(), {0, 0, 0})->transform());
    }

    static eng::AnimatorState state(const char* name) {
        eng::AnimatorState s;
        s.name = name;
        s.length = 30;
        s.loop = false;
        return s;
    }

    // A monster under the map at `at`, with `segments` patrol segments of
    // `points` points each, laid out along +z far from everything.
    EnemyController* monster(eng::Vec3 at, MonsterName mode, MonsterType type, int segments = 2, int points = 4) {
        eng::GameObject* m = addChildAt(*mapRoot(), "Monster", at);
        m->setActive(false);
        auto* e = m->addComponent<EnemyController>();
        e->monsterName = mode;
        e->monsterType = type;
        e->targetFollower = m->addComponent<eng::DestinationFollower>();
        auto* anim = m->addComponent<eng::Animator>();
        anim->parameters = {{"Run", false}, {"RunSpeed", false}};
        anim->states = {state("Idle"), state("Run"), state("Attack"), state("Kill")};
        e->anim = anim;
        e->camEnemy = addChildAt(*m, "CamEnemy", {0, 2, 0});
        e->birdsNormal = addChildAt(*m, "BirdsNormal", {0, 0, 0});
        e->birdsAttack = addChildAt(*m, "BirdsAttack", {0, 0, 0});
        e->birdsAttack->setActive(false);
        for (int s = 0; s < segments; ++s) {
            PointMove seg;
            for (int i = 0; i < points; ++i)
                seg.point.push_back(&addChildAt(*mapRoot(), ("Seg" + std::to_string(s) + "P" + std::to_string(i)).c_str(),
                                                {100.0f * (s + 1), 0, 100.0f + 10.0f * i})
                                         ->transform());
            e->pointMoves.push_back(seg);
        }
        map()->enemyController = m;
        m->setActive(true);
        return e;
    }

    void putPlayer(eng::Vec3 at) { player()->transform().setPosition(at); }
    bool lost() const { return !mapRoot()->activeSelf(); }
};
