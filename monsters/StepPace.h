#pragma once

// When a creature's feet hit the ground, from how far it has moved: one
// footfall for every stride of ground covered, so a creature that stands is
// silent and one that runs is heard stepping faster. The speed is smoothed
// over a few frames, because an agent moved on physics steps covers no
// ground on some frames and would otherwise seem to stop and start.
struct StepPace {
    float strideLength = 1.2f;      // metres of ground between footfalls
    float minSpeed = 0.4f;          // m/s; slower than this is standing
    float maxStepsPerSecond = 6;    // a fast runner lengthens its stride instead
    // Faster than this between two frames is a jump to a new place (a revive,
    // a relocation), not a walk: no patter of steps across the gap.
    static constexpr float kTeleportSpeed = 45;
    static constexpr float kSmoothingSeconds = 0.15f;

    // Advances by one frame in which the creature moved `distance` metres
    // over the ground in `dt` seconds of game time; true when a foot lands.
    bool advance(float distance, float dt);
    void reset();
    float speed() const { return speed_; }

private:
    float speed_ = 0;
    float travelled_ = 0;
    bool moving_ = false;
};
