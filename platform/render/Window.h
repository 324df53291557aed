#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/MathTypes.h"
#include "platform/render/Renderer.h"

struct SDL_Window;

namespace eng {

class World;

// The game's window: SDL2 with a GL 3.3 core context, resizable, the picture
// letterboxed to the reference layout. It feeds SDL's events to the world
// (keys; the mouse as touch 0 and fingers as further touches, in reference
// pixels with the origin bottom left), pauses the app when focus goes and
// asks to quit when closed. Frames are capped at the world's target frame
// rate (60 when it has none) with vsync off. Headless runs never make one.
//
//   Window w;
//   if (!w.open(world, error)) ...
//   while (!world.quitRequested()) {
//       w.pumpEvents();
//       world.step(dt);
//       w.draw();              // the frame, straight into the window when no filter is on
//       w.captureTo("a.png", error);  // optional: the frame just drawn
//       w.present();           // on screen, then the frame cap
//   }
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window with its GL context and the renderer; false with
    // `error` (and nothing left open) when there is no video or no GL.
    bool open(World& world, std::string& error, int width = 1280, int height = 720, const char* title = "Keycard");
    // True after an open that failed because there is no display to show a
    // window on (SDL would otherwise fall back to an invisible offscreen one).
    bool noDisplay() const { return noDisplay_; }
    bool isOpen() const { return window_ != nullptr; }
    void close();

    // Hands every pending SDL event to the world.
    void pumpEvents();
    // Draws the world's current state (into the window's framebuffer when the
    // camera has no filter on, else offscreen).
    void draw();
    // Shows the last drawn frame (drawing first if nothing was drawn since the
    // last present), then waits out the rest of the frame when capped.
    void present();
    // Writes the last drawn frame as a PNG; false with `error`.
    bool captureTo(const std::string& path, std::string& error);
    // The last drawn frame, RGBA bottom row first. Once a frame drawn into
    // the window has been presented its pixels are gone, and the world's
    // state is drawn again offscreen to answer.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    void setFrameCap(bool on) { frameCap_ = on; }
    // How long the last present() waited for the frame cap, in seconds.
    double lastCapWait() const { return lastCapWait_; }
    Renderer& renderer() { return *renderer_; }
    // The letterboxed picture inside the drawable, in drawable pixels.
    PixelRect viewport() const;
    void drawableSize(int& w, int& h) const;
    // A window point (pixels from the top left, as SDL gives them) in
    // reference pixels from the bottom left.
    Vec2 toReference(float windowX, float windowY) const;

private:
    void handleFinger(uint32_t type, int64_t fingerId, float nx, float ny);
    int32_t fingerSlot(int64_t sdlFinger, bool create);

    World* world_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool drawnSincePresent_ = false;
    bool drawnAny_ = false;
    bool noDisplay_ = false;
    bool frameCap_ = true;
    bool mouseDown_ = false;
    uint64_t lastPresent_ = 0;
    double lastCapWait_ = 0;
    bool throttleFrames_ = false;  // see open()
    bool threadsSpread_ = false;   // see present()
    struct FingerSlot {
        int64_t sdlId = 0;
        bool used = false;
    };
    std::vector<FingerSlot> fingers_;  // index is the touch id; 0 is shared with the mouse
    bool weInitedVideo_ = false;
};

// Writes RGBA pixels (bottom row first) as a PNG; false with `error`.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

// A screenshot of the frame drawn when the game clock reaches `atSeconds`:
// after each draw, `due()` says whether this frame is the one.
class Screenshot {
public:
    Screenshot(std::string path, double atSeconds) : path_(std::move(path)), at_(atSeconds) {}
    bool due(const World& world) const;
    // Captures the window's last frame; false with `error`.
    bool take(Window& window, std::string& error);
    bool taken() const { return taken_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    double at_;
    bool taken_ = false;
};

}  // namespace eng
