#include <gtest/gtest.h>

#include "monsters/StepPace.h"

namespace {

// Footfalls a second over `seconds` of 1/60 s frames at a steady `speed`.
double stepsPerSecond(StepPace& p, float speed, double seconds) {
    const float dt = 1.0f / 60;
    int steps = 0;
    for (int i = 0; i < int(seconds * 60); ++i) steps += p.advance(speed * dt, dt);
    return steps / seconds;
}

TEST(StepPace, StepsFollowTheGroundCovered) {
    struct Case {
        const char* what;
        float speed;
        double rate;  // footfalls a second, settled
    } cases[] = {
        {"standing", 0, 0},
        {"shuffling below the walking speed", 0.3f, 0},
        {"walking", 2.4f, 2},            // one stride of 1.2 m each half second
        {"running", 6, 5},
        {"sprinting past the fastest pace", 20, 6},  // the stride lengthens instead
    };
    for (const Case& c : cases) {
        StepPace p;
        stepsPerSecond(p, c.speed, 2);  // settle
        EXPECT_NEAR(stepsPerSecond(p, c.speed, 10), c.rate, 0.15) << c.what;
    }
}

TEST(StepPace, StopsWhenTheCreatureStopsAndSetsOffWithAQuickStep) {
    StepPace p;
    stepsPerSecond(p, 4, 3);
    // Brought to a stand, no foot lands after the last stride has settled.
    stepsPerSecond(p, 0, 0.5);
    EXPECT_EQ(stepsPerSecond(p, 0, 5), 0);
    // Setting off again, the first foot comes down within the first stride.
    const float dt = 1.0f / 60;
    int frames = 0;
    while (!p.advance(2.4f * dt, dt) && frames < 600) ++frames;
    EXPECT_LT(frames / 60.0, 0.5) << "first footfall " << frames / 60.0 << " s after setting off";
}

TEST(StepPace, NeitherAJumpToANewPlaceNorAStoppedClockMakesSteps) {
    StepPace p;
    stepsPerSecond(p, 4, 2);
    // A revive or relocation moves it 40 m in one frame: not a run of steps.
    EXPECT_FALSE(p.advance(40, 1.0f / 60));
    EXPECT_EQ(p.speed(), 0);
    // A frame of no time (the clock at a stand) moves nothing and steps nothing.
    EXPECT_FALSE(p.advance(0, 0));
    // Agents moved on physics steps cover no ground on some frames: the walk
    // goes on at the same pace rather than stopping and starting.
    const float dt = 1.0f / 60;
    int steps = 0;
    for (int i = 0; i < 600; ++i) steps += p.advance(i % 6 == 5 ? 0 : 2.4f * 1.2f * dt, dt);
    EXPECT_NEAR(steps / 10.0, 2, 0.2);
}

}  // namespace
