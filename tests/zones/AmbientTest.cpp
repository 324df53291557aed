/*
 * Steps a small world by sixtieths of a second and watches two looping effects: a row of sprites
 * lit one after another, and a mesh that blinks on and off. Each test builds its object while
 * inactive, adds what the component needs, then activates it, so the loop starts with everything
 * in place. Results are read from sprite colours and the mesh's enabled flag between steps.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "zones/RoadNN.h"
#include "zones/TiviFlicker.h"

namespace {

struct AmbientWorld {
    eng::World world;
    // Frames of 1/60 s until `s` seconds have passed.
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, call by call: 0.06 s is 3.6 frames, so 4 run,
        // and 0.12 s is 7.2, so 7 run.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) world.step(1.0 / 60);
    }
};

TEST(TiviFlicker, LightsOneStickerAtATimeInOrderRoundAndRound) {
    AmbientWorld w;
    eng::GameObject* row = w.world.createObject("Stickers");
    row->setActive(false);
    auto* flicker = row->addComponent<TiviFlicker>();
    std::vector<eng::SpriteRenderer*> s;
    for (int i = 0; i < 3; ++i) {
        s.push_back(row->addChild(std::make_unique<eng::GameObject>("Sticker"))->addComponent<eng::SpriteRenderer>());
        s.back()->setColor({0, 0, 0, 0});  // dark until lit, as the maps place them
        flicker->stickerTivi.push_back(s.back());
    }
    row->setActive(true);
    auto lit = [&] {
        int which = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (s[i]->color == eng::Color::white()) which = i, ++count;
        // Gives the index when exactly one sticker is white, otherwise a negative that no expected
        // value matches: -1 for none, -3 for two, -4 for three.
        return count == 1 ? which : -count - 1;
    };
    // 0.12 s each: sticker 0, 1, 2, then 0 again; sampled mid-way through each.
    const int expected[] = {0, 1, 2, 0, 1};
    double t = 0;
    for (int k = 0; k < 5; ++k) {
        const double mid = 0.12 * k + 0.06;
        w.seconds(mid - t);
        t = mid;
        EXPECT_EQ(lit(), expected[k]) << "at " << mid << " s";
    }
    row->setActive(false);
    row->setActive(true);
    w.seconds(0.05);
    EXPECT_EQ(lit(), 0) << "enabled again, it starts with the first sticker";
}

TEST(TiviFlicker, AnEmptyRowDoesNothingAndNeverSpins) {
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    AmbientWorld w;
    eng::GameObject* row = w.world.createObject("Stickers");
    row->setActive(false);
    row->addComponent<TiviFlicker>();
    row->setActive(true);  // would hang here if the loop never waited
    w.seconds(0.5);
    SUCCEED();
}

TEST(RoadNN, EachBlinkIsHiddenAndShownForTheSameDrawnTime) {
    AmbientWorld w;
    eng::GameObject* road = w.world.createObject("Road");
    road->setActive(false);
    auto* mesh = road->addComponent<eng::MeshRenderer>();
    mesh->setEnabled(false);
    road->addComponent<RoadNN>()->meshRenderer = mesh;
    road->setActive(true);
    // Frame counts of each hidden and shown stretch, measured at 1/60 s.
    std::vector<int> runs;
    bool last = mesh->enabled();
    int run = 0;
    for (int f = 0; f < 60 * 4; ++f) {
        w.world.step(1.0 / 60);
        ++run;
        if (mesh->enabled() != last) {
            runs.push_back(run);
            run = 0;
            last = mesh->enabled();
        }
    }
    // At most 25 frames hidden and 26 shown make a blink of 51, so 240 frames hold at least four
    // whole blinks, eight runs.
    ASSERT_GE(runs.size(), 8u);
    std::set<int> lengths;
    // The mesh starts disabled, so even entries are hidden stretches and odd ones shown; a last
    // hidden stretch without its partner is skipped.
    for (size_t i = 0; i + 1 < runs.size(); i += 2) {
        EXPECT_GE(runs[i], 17) << "blink " << i / 2 << ": hidden at least 0.3 s";
        EXPECT_LE(runs[i], 25) << "blink " << i / 2 << ": hidden at most 0.4 s";
        EXPECT_NEAR(runs[i + 1], runs[i], 1) << "blink " << i / 2 << ": shown as long as hidden";
        lengths.insert(runs[i]);
    }
    EXPECT_GT(lengths.size(), 1u) << "the rhythm changes from blink to blink";
}

}  // namespace
