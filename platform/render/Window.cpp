#include "platform/render/Window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/DrawingThreads.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page counts the frames shown (its first one ends the loading text).
EM_JS(void, keycard_frame_shown, (), {
    Module.keycardFrames = (Module.keycardFrames || 0) + 1;
    if (Module.keycardFrames == 1 && Module.onFirstFrame) Module.onFirstFrame();
});
#endif

namespace eng {

namespace {

Key keyFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        default: return Key::None;
    }
}

#ifdef __EMSCRIPTEN__
// WebGL has the depth clear value only as a float.
using ClearDepthFloat = void (*)(float);
ClearDepthFloat g_clearDepthf = nullptr;
void clearDepthFromDouble(double d) { g_clearDepthf(static_cast<float>(d)); }
#endif

void* glProc(const char* name) {
#ifdef __EMSCRIPTEN__
    if (std::string_view(name) == "glClearDepth") {
        g_clearDepthf = reinterpret_cast<ClearDepthFloat>(SDL_GL_GetProcAddress("glClearDepthf"));
        return g_clearDepthf ? reinterpret_cast<void*>(&clearDepthFromDouble) : nullptr;
    }
#endif
    return SDL_GL_GetProcAddress(name);
}

bool hasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Whether the environment names a display SDL can show a window on; `why`
// says what is missing. A driver asked for by name other than x11 or wayland
// (offscreen for image tests, kmsdrm on a console) is the caller's choice.
bool displayNamed(std::string& why) {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string d = driver ? driver : "";
    if (d.empty()) {
        if (hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY")) return true;
        why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    if (d == "x11" && !hasEnv("DISPLAY")) {
        why = "no display (SDL_VIDEODRIVER is x11 and DISPLAY is not set)";
        return false;
    }
    if (d == "wayland" && !hasEnv("WAYLAND_DISPLAY")) {
        why = "no display (SDL_VIDEODRIVER is wayland and WAYLAND_DISPLAY is not set)";
        return false;
    }
    return true;
}

}  // namespace

Window::Window() : renderer_(std::make_unique<Renderer>()) {}

Window::~Window() { close(); }

bool Window::open(World& world, std::string& error, int width, int height, const char* title) {
    if (window_) return true;
    world_ = &world;
    noDisplay_ = false;
    // Checked before SDL probes its drivers: without a display it falls back
    // to an offscreen one, and the game would run unseen at full speed.
    if (std::string why; !SDL_WasInit(SDL_INIT_VIDEO) && !displayNamed(why)) {
        noDisplay_ = true;
        error = "no window can be opened: " + why + "; run on a desktop, under xvfb-run, or with --headless";
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        weInitedVideo_ = true;
    }
    if (const char* d = SDL_GetCurrentVideoDriver(); !hasEnv("SDL_VIDEODRIVER") && d &&
                                                    (std::string(d) == "offscreen" || std::string(d) == "dummy")) {
        noDisplay_ = true;
        error = std::string("no window can be opened: no display answered (SDL fell back to its ") + d +
                " driver); run on a desktop, under xvfb-run, or with --headless";
        if (weInitedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        weInitedVideo_ = false;
        return false;
    }
    // The GL driver stays loaded for the life of the process: unloading it
    // with each window costs a reload and leaves its allocations nameless.
    static const bool glLibraryKept = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLibraryKept;
#ifdef __EMSCRIPTEN__
    // In the browser: WebGL2, that is GL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // frames without filters are drawn straight in
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no GL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_GL_SetSwapInterval(0);  // the frame cap paces us, not the display
    // A window system's buffer swap waits for the frame it shows; the
    // offscreen driver's waits for nothing, so there the renderer holds the
    // queue to one frame itself. Elsewhere that wait would only keep a second
    // frame's worth of driver memory busy.
    const char* driver = SDL_GetCurrentVideoDriver();
    throttleFrames_ = driver && std::string_view(driver) == "offscreen";
    if (!renderer_->init(glProc, error)) {
        close();
        return false;
    }
    int depthBits = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
    renderer_->setScreenHasDepth(depthBits >= 16);
    world.setHeadless(false);
    threadsSpread_ = false;
    lastPresent_ = SDL_GetPerformanceCounter();
    return true;
}

void Window::close() {
    renderer_ = std::make_unique<Renderer>();  // GL objects go while the context lives
    drawnAny_ = drawnSincePresent_ = false;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // Video stays up once started (see open), so the next window is quick.
}

// What the GL driver and the system libraries under it keep until exit is
// theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL\nleak:libglapi\nleak:libGLX\n"
           "leak:libX11\nleak:libdbus\nleak:libfontconfig\n";
}

void Window::drawableSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

PixelRect Window::viewport() const {
    int w, h;
    drawableSize(w, h);
    return letterboxViewport(w, h, world_ ? world_->screenWidth() : 1280, world_ ? world_->screenHeight() : 720);
}

Vec2 Window::toReference(float wx, float wy) const {
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    const int rw = world_ ? world_->screenWidth() : 1280, rh = world_ ? world_->screenHeight() : 720;
    const PixelRect vp = letterboxViewport(ww, wh, rw, rh);
    if (vp.width <= 0 || vp.height <= 0) return {0, 0};
    const float x = (wx - static_cast<float>(vp.x)) * static_cast<float>(rw) / static_cast<float>(vp.width);
    const float yFromBottom = static_cast<float>(wh) - wy - static_cast<float>(vp.y);
    const float y = yFromBottom * static_cast<float>(rh) / static_cast<float>(vp.height);
    return {x, y};
}

int32_t Window::fingerSlot(int64_t sdlFinger, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].used && fingers_[i].sdlId == sdlFinger) return static_cast<int32_t>(i);
    if (!create) return -1;
    // The lowest free id; 0 is the mouse's while it is held.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i].used && !(i == 0 && mouseDown_)) {
            fingers_[i] = {sdlFinger, true};
            return static_cast<int32_t>(i);
        }
    if (fingers_.empty() && mouseDown_) fingers_.push_back({});
    fingers_.push_back({sdlFinger, true});
    return static_cast<int32_t>(fingers_.size() - 1);
}

void Window::handleFinger(uint32_t type, int64_t fingerId, float nx, float ny) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Vec2 p = toReference(nx * static_cast<float>(ww), ny * static_cast<float>(wh));
    Input& in = world_->input();
    if (type == SDL_FINGERDOWN) {
        in.pointerDown(fingerSlot(fingerId, true), p);
    } else if (type == SDL_FINGERMOTION) {
        if (int32_t s = fingerSlot(fingerId, false); s >= 0) in.pointerMove(s, p);
    } else {
        if (int32_t s = fingerSlot(fingerId, false); s >= 0) {
            in.pointerUp(s);
            fingers_[static_cast<size_t>(s)].used = false;
        }
    }
}

void Window::pumpEvents() {
    if (!window_ || !world_) return;
    Input& in = world_->input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: world_->requestQuit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world_->setAppPaused(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world_->setAppPaused(false);
                else if (e.window.event == SDL_WINDOWEVENT_CLOSE) world_->requestQuit();
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat)
                    if (Key k = keyFromScancode(e.key.keysym.scancode); k != Key::None) in.pressKey(k);
                break;
            case SDL_KEYUP:
                if (Key k = keyFromScancode(e.key.keysym.scancode); k != Key::None) in.releaseKey(k);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches arrive as finger events too; their copies as mouse events are dropped.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !mouseDown_ &&
                    !(!fingers_.empty() && fingers_[0].used)) {
                    mouseDown_ = true;
                    in.pointerDown(0, toReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
                    in.pointerMove(0, toReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    in.pointerUp(0);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                handleFinger(e.type, static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x, e.tfinger.y);
                break;
            default: break;
        }
    }
}

void Window::draw() {
    if (!window_ || !world_) return;
    int w, h;
    drawableSize(w, h);
    renderer_->renderToScreen(*world_, w, h, viewport());
    drawnSincePresent_ = true;
    drawnAny_ = true;
}

void Window::present() {
    if (!window_) return;
    if (!drawnSincePresent_) draw();
    int w, h;
    drawableSize(w, h);
    renderer_->present(w, h, viewport());
    SDL_GL_SwapWindow(window_);
    if (!threadsSpread_) {
        // After the first frame, when the driver's drawing threads are
        // surely running under their names.
        threadsSpread_ = true;
        if (const int n = DrawingThreads::spread(); n > 0)
            Log::info("window: " + std::to_string(n) + " drawing threads given a core each");
    }
    if (throttleFrames_) renderer_->frameShown();
    drawnSincePresent_ = false;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    lastCapWait_ = 0;
#ifdef __EMSCRIPTEN__
    // The browser shows the frame once control returns to it and paces the
    // next one to the display: no cap of our own.
    keycard_frame_shown();
    lastPresent_ = SDL_GetPerformanceCounter();
    return;
#endif
    if (frameCap_ && world_) {
        const int fps = world_->time().targetFrameRate > 0 ? world_->time().targetFrameRate : 60;
        const uint64_t frameTicks = freq / static_cast<uint64_t>(fps);
        const uint64_t now = SDL_GetPerformanceCounter();
        const uint64_t due = lastPresent_ + frameTicks;
        if (now < due) {
            // Asleep to the due time: the system wakes us within a tenth of a
            // millisecond or so, and the cadence below counts from the due
            // time, so lateness never adds up. Spinning for the last part
            // would take a core from the drawing threads and the display.
            const auto ns = static_cast<int64_t>(static_cast<double>(due - now) * 1e9 / static_cast<double>(freq));
            std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
            lastCapWait_ = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
        }
        // A long stall starts the cadence afresh rather than racing to catch up.
        const uint64_t after = SDL_GetPerformanceCounter();
        lastPresent_ = after > due + frameTicks ? after : due;
    } else {
        lastPresent_ = SDL_GetPerformanceCounter();
    }
}

bool Window::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!window_) return false;
    if (renderer_->readFrame(rgba, width, height)) return true;
    if (!drawnAny_ || !world_) return false;
    // The frame went to the screen with the last swap: the same state again, offscreen.
    const PixelRect vp = viewport();
    renderer_->render(*world_, vp.width, vp.height);
    return renderer_->readFrame(rgba, width, height);
}

bool Window::captureTo(const std::string& path, std::string& error) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readFrame(px, w, h)) {
        error = "no frame has been drawn";
        return false;
    }
    return writePng(path, px, w, h, error);
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    // PNG rows go top first.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::copy(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)),
                  rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - y)),
                  flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool Screenshot::due(const World& world) const { return !taken_ && world.time().time + 1e-9 >= at_; }

bool Screenshot::take(Window& window, std::string& error) {
    taken_ = true;
    return window.captureTo(path_, error);
}

}  // namespace eng
