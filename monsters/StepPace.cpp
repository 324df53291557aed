#include "monsters/StepPace.h"

#include <algorithm>

void StepPace::reset() {
    speed_ = 0;
    travelled_ = 0;
    moving_ = false;
}

bool StepPace::advance(float distance, float dt) {
    if (dt <= 0) return false;  // the clock stands: so do the feet
    const float now = distance / dt;
    if (now > kTeleportSpeed) {
        reset();
        return false;
    }
    speed_ += (now - speed_) * std::min(1.0f, dt / kSmoothingSeconds);
    if (speed_ < minSpeed) {
        moving_ = false;
        return false;
    }
    if (!moving_) {
        // Setting off: the first foot comes down soon, not a whole stride on.
        moving_ = true;
        travelled_ = strideLength * 0.6f;
    }
    const float stride = std::max(strideLength, maxStepsPerSecond > 0 ? speed_ / maxStepsPerSecond : 0.0f);
    travelled_ += distance;
    if (travelled_ < stride) return false;
    // At most one footfall a frame; a long frame does not bank steps.
    travelled_ = std::min(travelled_ - stride, stride * 0.5f);
    return true;
}
