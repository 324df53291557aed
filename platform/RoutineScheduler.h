#pragma once
#include <memory>
#include <vector>

#include "platform/Routine.h"

namespace eng {

class Component;

struct RoutineEntry {
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost suspended coroutine of the chain
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    uint64_t startFrame = 0;  // frame in which the current wait began
    uint32_t id = 0;
    bool running = false;
    bool dead = false;
};

// Resumes timed routines once per frame, after the per-frame handlers. Owned by
// the World; entries are stable in memory because promises point at them.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineId start(Component* owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(Component* owner);
    bool isRunning(RoutineId id) const;
    // Resumes the routine if it is still waiting on a tween; the tween system
    // calls it when the awaited tween completes (stop() when it is killed).
    void resumeFromTween(RoutineId id);

    // Game time, real time and frame number as of this frame.
    void setClock(double gameTime, double realTime, uint64_t frame) {
        gameTime_ = gameTime;
        realTime_ = realTime;
        frame_ = frame;
    }
    void update();
    size_t liveCount() const;

    static RoutineScheduler* active;  // the scheduler whose routine is running
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    uint64_t frame() const { return frame_; }

private:
    void resume(RoutineEntry& e);
    void finish(RoutineEntry& e);
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::vector<std::unique_ptr<RoutineEntry>> spare_;  // reused to avoid allocation churn
    double gameTime_ = 0, realTime_ = 0;
    uint64_t frame_ = 0;
    uint32_t nextId_ = 1;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace eng
