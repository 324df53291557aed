#include "platform/render/SdlWindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/WebPage.h"
#endif

namespace eng {

bool SdlWindowHost::open(World& world, const Options& options, std::string& error) {
    if (!window_.open(world, error, options.width, options.height)) {
        if (window_.noDisplay()) status_ = 2;
        return false;
    }
    if (!options.screenshot.empty()) {
        shot_.emplace(options.screenshot, std::max(0.0, options.screenshotAt));
        shotCamera_ = options.screenshotCamera;
        window_.setFrameCap(false);
    }
    stats_ = options.frameStats;
    statsFrom_ = options.frameStatsFrom;
    last_ = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    // The page lives as long as the program: the world is never let go.
    WebPage::attach(&world);
#endif
    return true;
}

#ifdef __EMSCRIPTEN__
namespace {

// In the browser a frame is run from its animation frame, and the program
// must return to it in between: the first call of the frame loop hands the
// loop over to the page and unwinds, never to return, so nothing on the stack
// below it is used again. The host and its world live on the heap for as long
// as the page.
struct PageLoop {
    SdlWindowHost* host = nullptr;
    World* world = nullptr;
};
PageLoop g_pageLoop;

void pageFrame(void*) {
    if (!g_pageLoop.host->frame(*g_pageLoop.world)) emscripten_cancel_main_loop();
}

}  // namespace
#endif

bool SdlWindowHost::frame(World& world) {
#ifdef __EMSCRIPTEN__
    if (!g_pageLoop.host) {
        g_pageLoop = {this, &world};
        emscripten_set_main_loop_arg(pageFrame, nullptr, 0, 1);
    }
#endif
    if (!window_.isOpen()) return false;
    window_.pumpEvents();
    if (world.quitRequested()) return false;
    double dt = 1.0 / 60.0;
    const uint64_t now = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double interval = static_cast<double>(now - last_) / freq;
    if (!shot_) dt = std::clamp(interval, 0.0, 0.25);
    last_ = now;
    // From the first frame past the start of the stats: its work and the
    // interval from its start to the next frame's, and so on.
    const bool counted = stats_ && world.time().realtimeSinceStartup >= statsFrom_ && world.time().frameCount > 0;
    if (counted) {
        if (cpuAtStart_ < 0) cpuAtStart_ = processorSeconds();
        else intervals_.add(interval);
    }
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
    if (counted) work_.add(static_cast<double>(SDL_GetPerformanceCounter() - now) / freq - window_.lastCapWait());
    return !world.quitRequested();
}

void SdlWindowHost::report() const {
    if (!stats_) return;
    std::printf("frame stats: %llu frames after %.1f s: frame interval median %.2f ms, p99 %.2f ms, longest %.2f ms; "
                "work median %.2f ms, p99 %.2f ms; processor time %.2f ms a frame; peak memory %.1f MiB\n",
                static_cast<unsigned long long>(intervals_.count()), statsFrom_, intervals_.quantile(0.5) * 1e3,
                intervals_.quantile(0.99) * 1e3, intervals_.longest() * 1e3, work_.quantile(0.5) * 1e3,
                work_.quantile(0.99) * 1e3,
                work_.count() ? (processorSeconds() - cpuAtStart_) * 1e3 / static_cast<double>(work_.count())
                    : 0.0,
                static_cast<double>(peakResidentBytes()) / (1024.0 * 1024.0));
    std::fflush(stdout);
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
