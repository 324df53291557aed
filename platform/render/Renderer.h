#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class World;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;  // opaque and blended mesh instances drawn
    int triangles = 0;  // of mesh instances, given to the GL (culled faces too)
    int tiledTriangles = 0;  // ... of which those of tiled boxes
    int uiTriangles = 0;
    int postPasses = 0;
};

// A switch for weighing a change to the drawing against the code before it
// within one process (bench_render's A/B mode flips it every few frames, so
// both sides see the same machine); nothing in the game sets it, and code
// reading it is taken out once the change is decided.
extern int gRenderExperiment;

// A rectangle of the drawable in pixels, origin bottom left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The largest rectangle of the reference aspect (1280x720 unless told)
// centred in a drawable, so the layout never stretches; the rest are bars.
PixelRect letterboxViewport(int drawableWidth, int drawableHeight, int referenceWidth = 1280, int referenceHeight = 720);

// Draws a world with GL 3.3 core (kept within what GLES 3.0 offers): the main
// camera's view with forward lighting, emission and fog, instanced so that
// objects sharing a mesh and texture cost one draw; then blended objects,
// sprites and 3D text back to front; the camera's filters; then the UI
// canvases (screen-space camera ones first, overlays on top), in hierarchy
// order.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs the GL context current. Loads the GL entry points through
    // `getProc` and builds the shaders; false with `error` on failure.
    bool init(void* (*getProc)(const char*), std::string& error);
    bool ready() const;

    // Draws the world's current state into an offscreen frame of `width` x
    // `height` pixels, which stays readable until the next frame.
    void render(World& world, int width, int height);
    // Draws the world's current state into `viewport` of the window's own
    // framebuffer (of `drawableWidth` x `drawableHeight`, bars black) when
    // the window has a depth buffer (see setScreenHasDepth); otherwise
    // offscreen as render() does, for present() to copy.
    void renderToScreen(World& world, int drawableWidth, int drawableHeight, const PixelRect& viewport);
    // Whether the window's framebuffer has depth, so frames may go there.
    void setScreenHasDepth(bool depth);
    // Puts the last frame in `viewport` of the default framebuffer, bars
    // black, ready for the buffer swap.
    void present(int drawableWidth, int drawableHeight, const PixelRect& viewport);
    // The last frame, RGBA bytes, bottom row first; false before any frame,
    // and for a frame drawn into the window once present() handed it over.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    // Waits until the GL has carried out everything asked of it so far.
    void finish();
    // After a frame is handed to the window: waits until the frame before it
    // is done, so at most one frame is queued. For windows whose buffer swap
    // waits for nothing (the offscreen driver), where software GL would
    // otherwise queue frame after frame, each with its own copy of the draws.
    void frameShown();

    const RenderStats& stats() const;
    // Links every program the renderer may make (most only when first
    // wanted) and gives back those it had not made; false with the first
    // failure in `error`. For tests.
    bool checkPrograms(std::string& error);
    // The GL programs it holds now.
    int programsMade() const;
    // The textures (of texture assets) the GL holds now.
    int texturesHeld() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
