#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "monsters/MonsterFootsteps.h"
#include "monsters/MonsterWorld.h"

namespace {

// A creature whose feet are on a child of it, moved by hand as an agent would.
struct Walker {
    eng::GameObject* body;
    eng::AudioSource* feet;
    MonsterFootsteps* steps;
};

Walker makeWalker(MonsterWorld& w, eng::AudioClip* clip) {
    eng::GameObject* m = addChildAt(*w.mapRoot(), "Walker", {0, 0, 0});
    eng::GameObject* f = addChildAt(*m, "Feet", {0, 0.2f, 0});
    f->setActive(false);
    auto* src = f->addComponent<eng::AudioSource>();
    src->playOnAwake = false;
    auto* s = f->addComponent<MonsterFootsteps>();
    s->clips = {{"Step", clip}};
    f->setActive(true);
    return {m, src, s};
}

int walk(MonsterWorld& w, Walker& k, float speed, double seconds) {
    const int before = k.steps->stepsTaken;
    for (int i = 0; i < int(seconds * 60); ++i) {
        k.body->transform().translate({speed / 60, 0, 0});
        w.frames(1);
    }
    return k.steps->stepsTaken - before;
}

TEST(MonsterFootsteps, ACreatureIsHeardOnlyWhileItWalksAndNotWhenTheSoundIsOff) {
    MonsterWorld w;
    auto clip = std::make_unique<eng::AudioClip>();
    clip->samples.assign(2205, 0);
    auto* c = static_cast<eng::AudioClip*>(w.world.assets().add("clip", "Step", std::move(clip)));
    Walker k = makeWalker(w, c);

    EXPECT_EQ(walk(w, k, 0, 2), 0) << "standing";
    EXPECT_NEAR(walk(w, k, 2.4f, 5), 10, 1) << "a 1.2 m stride at 2.4 m/s";
    EXPECT_GT(k.feet->activeOneShots(), 0);
    EXPECT_FALSE(k.feet->mute);
    walk(w, k, 0, 0.5);
    EXPECT_EQ(walk(w, k, 0, 3), 0) << "stopped";
    // A creature running in place steps when its clip says so.
    const int before = k.steps->stepsTaken;
    k.steps->Footfall();
    EXPECT_EQ(k.steps->stepsTaken, before + 1);
    EXPECT_GT(k.feet->activeOneShots(), 0);
    // Running is heard louder than walking, never past full.
    EXPECT_LT(k.steps->stepVolume(2), k.steps->stepVolume(8));
    EXPECT_FLOAT_EQ(k.steps->stepVolume(30), 1);

    // With the sound switched off its footfalls still land, unheard.
    Prefs::SAVEVOLUMESOUND = 1.0f;
    walk(w, k, 2.4f, 1);
    EXPECT_TRUE(k.feet->mute);
    Prefs::SAVEVOLUMESOUND = 0.0f;
    walk(w, k, 2.4f, 1);
    EXPECT_FALSE(k.feet->mute);
}

}  // namespace
