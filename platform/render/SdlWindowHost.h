#pragma once
#include <memory>
#include <optional>

#include "platform/render/Window.h"
#include "platform/scenario/WindowHost.h"

namespace eng {

// The program's window: installed as the WindowHost factory when this module
// is linked. Each frame pumps events, steps the world on the real clock
// (capped at a quarter second so a stall does not fling the game forward) and
// draws. A screenshot run steps fixed 1/60 s frames without the frame cap, so
// the frame at a given game time is the same on every machine, writes that
// frame and ends (status 1 if the file could not be written).
class SdlWindowHost : public WindowHost {
public:
    bool open(World& world, const Options& options, std::string& error) override;
    bool frame(World& world) override;
    int exitStatus() const override { return status_; }
    bool screenshotPending() const override { return shot_ && !shot_->taken() && status_ == 0; }
    Window& window() { return window_; }

private:
    Window window_;
    std::optional<Screenshot> shot_;
    uint64_t last_ = 0;
    int status_ = 0;
};

}  // namespace eng
