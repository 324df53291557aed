#pragma once
#include <memory>
#include <optional>

#include "platform/render/FrameStats.h"
#include "platform/render/Window.h"
#include "platform/scenario/WindowHost.h"

namespace eng {

// The program's window: installed as the WindowHost factory when this module
// is linked. Each frame pumps events, steps the world on the real clock
// (capped at a quarter second so a stall does not fling the game forward) and
// draws. A screenshot run steps fixed 1/60 s frames without the frame cap, so
// the frame at a given game time is the same on every machine, writes that
// frame and ends (status 1 if the file could not be written). With a
// screenshot camera the frame is drawn again from that virtual camera's pose
// (live or not); a camera that is not there at that moment ends the run with
// status 2. Asked for frame stats, it keeps two distributions: the time from
// one frame's start to the next (what the player sees) and the work of a frame
// without the wait for the frame cap (the margin left).
class SdlWindowHost : public WindowHost {
public:
    bool open(World& world, const Options& options, std::string& error) override;
    bool frame(World& world) override;
    int exitStatus() const override { return status_; }
    void report() const override;
    bool screenshotPending() const override { return shot_ && !shot_->taken() && status_ == 0; }
    Window& window() { return window_; }

private:
    Window window_;
    bool aimAt(World& world);

    std::optional<Screenshot> shot_;
    std::string shotCamera_;
    uint64_t last_ = 0;
    bool stats_ = false;
    double statsFrom_ = 0;
    FrameStats intervals_, work_;
    int status_ = 0;
};

}  // namespace eng
