#pragma once
#include <cstdint>

namespace eng {

// The world's clock. The program injects the real frame delta (fixed 1/60 s in
// headless runs); everything else is derived here. Units: seconds.
struct Time {
    double deltaTime = 0;          // scaled frame time (0 while timeScale is 0)
    double unscaledDeltaTime = 0;  // real frame time
    double timeScale = 1;
    double time = 0;               // game seconds since start (scaled)
    double realtimeSinceStartup = 0;
    double fixedDeltaTime = 0.02;  // physics step, game seconds
    double maximumDeltaTime = 1.0 / 3.0;  // caps fixed steps after a stall
    double fixedAccumulator = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;      // -1: platform default
    uint64_t frameCount = 0;
};

}  // namespace eng
