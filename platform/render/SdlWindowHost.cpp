#include "platform/render/SdlWindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"

namespace eng {

bool SdlWindowHost::open(World& world, const Options& options, std::string& error) {
    if (!window_.open(world, error)) return false;
    if (!options.screenshot.empty()) {
        shot_.emplace(options.screenshot, std::max(0.0, options.screenshotAt));
        shotCamera_ = options.screenshotCamera;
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
        if (!shotCamera_.empty() && !aimAt(world)) {
            status_ = 2;
            return false;
        }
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

bool SdlWindowHost::aimAt(World& world) {
    const double at = world.time().time;
    GameObject* o = world.find(shotCamera_);
    VirtualCamera* v = o ? o->getComponent<VirtualCamera>() : nullptr;
    if (!v) {
        std::fprintf(stderr, "keycard: --camera %s: %s at %.2f s into the run; no screenshot written\n", shotCamera_.c_str(),
                     o ? "that object has no VirtualCamera" : "there is no such object", at);
        return false;
    }
    GameObject* main = world.findWithTag("MainCamera");
    Camera* cam = main ? main->getComponent<Camera>() : nullptr;
    if (!cam) {
        std::fprintf(stderr, "keycard: --camera %s: there is no main camera to draw with at %.2f s\n", shotCamera_.c_str(), at);
        return false;
    }
    // The run ends with this frame, so the brain is simply switched off
    // rather than handed back its camera.
    if (auto* brain = main->getComponent<CameraBrain>()) brain->setEnabled(false);
    main->transform().setPosition(v->posePosition());
    main->transform().setRotation(v->poseRotation());
    cam->fieldOfView = v->fieldOfView;
    window_.draw();
    return true;
}

namespace {
const bool kInstalled = [] {
    WindowHost::setFactory([]() -> std::unique_ptr<WindowHost> { return std::make_unique<SdlWindowHost>(); });
    return true;
}();
}  // namespace

}  // namespace eng
