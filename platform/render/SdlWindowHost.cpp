#include "platform/render/SdlWindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/World.h"

namespace eng {

bool SdlWindowHost::open(World& world, const Options& options, std::string& error) {
    if (!window_.open(world, error)) {
        if (window_.noDisplay()) status_ = 2;
        return false;
    }
    if (!options.screenshot.empty()) {
        shot_.emplace(options.screenshot, std::max(0.0, options.screenshotAt));
        window_.setFrameCap(false);
    }
    last_ = SDL_GetPerformanceCounter();
    return true;
}

bool SdlWindowHost::frame(World& world) {
    if (!window_.isOpen()) return false;
    window_.pumpEvents();
    if (world.quitRequested()) return false;
    double dt = 1.0 / 60.0;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (!shot_) dt = std::clamp(static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency()), 0.0, 0.25);
    last_ = now;
    world.step(dt);
    window_.draw();
    if (shot_ && shot_->due(world)) {
        std::string error;
        if (!shot_->take(window_, error)) {
            std::fprintf(stderr, "keycard: screenshot: %s\n", error.c_str());
            status_ = 1;
        }
        window_.present();
        return false;
    }
    window_.present();
    return !world.quitRequested();
}

namespace {
const bool kInstalled = [] {
    WindowHost::setFactory([]() -> std::unique_ptr<WindowHost> { return std::make_unique<SdlWindowHost>(); });
    return true;
}();
}  // namespace

}  // namespace eng
