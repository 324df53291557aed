/*
 * Checks that a creature's voice fades with its distance from the player, obeys the sound switch
 * and pauses with the game clock. A voice is set up on an inactive object and then woken, and the
 * tests read the audio source after running frames.
 */
#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "monsters/MonsterVoice.h"
#include "monsters/MonsterWorld.h"

namespace {

TEST(MonsterVoice, GrowsLouderAsTheCreatureNearsThePlayer) {
    MonsterWorld w;
    eng::GameObject* m = addChildAt(*w.mapRoot(), "Growler", {0, 0, 0});
    m->setActive(false);
    auto* src = m->addComponent<eng::AudioSource>();
    src->playOnAwake = false;
    src->volume = 0.8f;
    auto* v = m->addComponent<MonsterVoice>();
    m->setActive(true);
    struct Case {
        float distance;
        // Full up to 8 and silent from 45. At 26.5, halfway, (45 - 26.5) / 37 = 0.5 and the share
        // is 0.25, which fits a squared fall-off.
        float share;  // of the authored volume
    } cases[] = {{0, 1}, {8, 1}, {26.5f, 0.25f}, {44.9f, 0.0000189f}, {45, 0}, {300, 0}};
    for (const Case& c : cases) {
        w.putPlayer({0, 0, c.distance});
        w.frames(1);
        EXPECT_NEAR(src->volume, 0.8f * c.share, 1e-5) << c.distance;
    }
    // Placed in space, the voice's own distances fade it: not faded twice.
    src->spatialBlend = 1;
    // A second fading would leave about 0.13 here. The source was at 0 after the last case, so
    // getting 0.8 back also shows that the authored volume is remembered.
    w.putPlayer({0, 0, 30});
    w.frames(1);
    EXPECT_FLOAT_EQ(src->volume, 0.8f);

    EXPECT_FLOAT_EQ(MonsterVoice::loudness(10, 10, 10), 1);  // no fall-off range: full, then nothing
    EXPECT_FLOAT_EQ(MonsterVoice::loudness(11, 10, 10), 0);
    (void)v;
}

TEST(MonsterVoice, FollowsTheSoundSwitchAndFallsSilentWhileTheClockStands) {
    MonsterWorld w;
    auto clip = std::make_unique<eng::AudioClip>();
    clip->samples.assign(22050, 0);
    auto* c = static_cast<eng::AudioClip*>(w.world.assets().add("clip", "Growl", std::move(clip)));
    // 1 means sound off and 0 means on. The value is shared by the program, and the test leaves it
    // at 0.
    Prefs::SAVEVOLUMESOUND = 1.0f;
    eng::GameObject* m = addChildAt(*w.mapRoot(), "Growler", {0, 0, 0});
    m->setActive(false);
    auto* src = m->addComponent<eng::AudioSource>();
    src->clip = {"Growl", c};
    src->loop = true;
    src->spatialBlend = 1;
    m->addComponent<MonsterVoice>();
    m->setActive(true);
    w.frames(2);
    EXPECT_TRUE(src->mute) << "made with the sound switched off";
    m->setActive(false);
    Prefs::SAVEVOLUMESOUND = 0.0f;
    m->setActive(true);
    w.frames(2);
    EXPECT_FALSE(src->mute) << "woken again with it on";
    // The pause checks below mean nothing unless the voice is playing first.
    ASSERT_TRUE(src->isPlaying());

    w.world.time().timeScale = 0;
    w.frames(3);
    EXPECT_TRUE(src->isPaused());
    w.world.time().timeScale = 1;
    w.frames(1);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FALSE(src->isPaused());
}

}  // namespace
