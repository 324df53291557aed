#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Assert.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Mesh.h"
#include "platform/render/RendererImpl.h"

namespace eng {

int gRenderExperiment = 0;

PixelRect letterboxViewport(int dw, int dh, int rw, int rh) {
    if (dw <= 0 || dh <= 0 || rw <= 0 || rh <= 0) return {0, 0, std::max(dw, 0), std::max(dh, 0)};
    // Integer arithmetic: the exact reference size maps onto itself.
    int w = dw, h = static_cast<int>(static_cast<int64_t>(dw) * rh / rw);
    if (h > dh) {
        h = dh;
        w = static_cast<int>(static_cast<int64_t>(dh) * rw / rh);
    }
    return {(dw - w) / 2, (dh - h) / 2, w, h};
}

using namespace gl;
using namespace rendering;

namespace {
// Triangles given to the GL in one batch. Software GL keeps about a kilobyte
// for each one it will draw, and a batch is held from when it is given until
// it is drawn: small enough to keep that to a few megabytes, large enough
// that the drawing threads never run dry between batches.
constexpr size_t kBatchTriangles = 3000;

// A GPU keeps the draws in its own memory and a browser's WebGL may not wait
// on the GL at all: only software GL draws in batches.
bool softwareGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    const auto* name = reinterpret_cast<const char*>(GetString(GL_RENDERER));
    if (!name) return false;
    const std::string_view r(name);
    return r.find("llvmpipe") != r.npos || r.find("softpipe") != r.npos || r.find("swrast") != r.npos;
#endif
}
}  // namespace

Renderer::Impl::~Impl() {
    if (!ready) return;
    for (auto& [k, t] : textures) DeleteTextures(1, &t.id);
    for (auto& [k, t] : texts)
        if (t.tex) DeleteTextures(1, &t.tex);
    for (auto& m : meshes) {
        DeleteVertexArrays(1, &m.vao);
        DeleteBuffers(1, &m.vbo);
        DeleteBuffers(1, &m.ibo);
        for (const GpuMesh::FaceSet& f : m.faceSets) DeleteBuffers(1, &f.ibo);
    }
    for (auto& t : targets) {
        DeleteFramebuffers(1, &t.fbo);
        DeleteTextures(1, &t.color);
        DeleteRenderbuffers(1, &t.depth);
    }
    DeleteBuffers(1, &instanceBuffer);
    DeleteBuffers(1, &spriteVbo);
    DeleteVertexArrays(1, &spriteVao);
    DeleteVertexArrays(1, &emptyVao);
    DeleteTextures(1, &whiteTexture);
    if (lastFrameFence) DeleteSync(lastFrameFence);
    for (GLsync f : batchFences)
        if (f) DeleteSync(f);
    DeleteProgram(spriteProgram);
    releaseFilterPrograms();
    for (const LitProgram& p : lit) DeleteProgram(p.id);
}

bool Renderer::Impl::init(std::string& error) {
    if (!initPrograms(error)) return false;
    batchFrames = softwareGl();
    GenBuffers(1, &instanceBuffer);
    for (int panel = 0; panel < 2; ++panel)
        for (int p = 0; p < kPrimitiveCount; ++p)
            addMesh(panel ? detailPanelMesh(static_cast<PrimitiveType>(p)) : primitiveMesh(static_cast<PrimitiveType>(p)));
    for (PrimitiveType round : kRoundPrimitives)
        for (int level = 1; level < kRoundDetailLevels; ++level) addMesh(coarsePrimitiveMesh(round, level));
    GenVertexArrays(1, &spriteVao);
    BindVertexArray(spriteVao);
    GenBuffers(1, &spriteVbo);
    BindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    EnableVertexAttribArray(0);
    VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(0));
    EnableVertexAttribArray(1);
    VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    EnableVertexAttribArray(2);
    VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(5 * sizeof(float)));
    GenVertexArrays(1, &emptyVao);
    BindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    GenTextures(1, &whiteTexture);
    BindTexture(GL_TEXTURE_2D, whiteTexture);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    verts.reserve(4096);
    ready = true;
    return true;
}

uint16_t Renderer::Impl::addMesh(const MeshData& md) {
    GpuMesh& g = meshes.emplace_back();
    GenVertexArrays(1, &g.vao);
    BindVertexArray(g.vao);
    GenBuffers(1, &g.vbo);
    BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(md.vertices.size() * sizeof(MeshVertex)), md.vertices.data(), GL_STATIC_DRAW);
    GenBuffers(1, &g.ibo);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(md.indices.size() * sizeof(uint16_t)), md.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(md.indices.size());
    EnableVertexAttribArray(0);
    VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    EnableVertexAttribArray(1);
    VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    EnableVertexAttribArray(2);
    VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint a = 3; a <= 10; ++a) {
        EnableVertexAttribArray(a);
        VertexAttribDivisor(a, 1);
    }
    BindVertexArray(0);
    return static_cast<uint16_t>(meshes.size() - 1);
}

uint16_t Renderer::Impl::roundMeshFor(uint16_t mesh, float radiusPixels) const {
    int round = 0;
    while (round < kRoundCount && mesh != static_cast<uint16_t>(kRoundPrimitives[round])) ++round;
    if (round == kRoundCount) return mesh;
    int level = 0;
    while (level < kRoundDetailLevels - 1 && radiusPixels < kRoundDetailPixels[level]) ++level;
    return level == 0 ? mesh : static_cast<uint16_t>(kCoarseRoundsFirst + round * (kRoundDetailLevels - 1) + level - 1);
}

uint16_t Renderer::Impl::tiledBoxFor(const Mat4& model, float tileSize) {
    int n[3];
    for (int a = 0; a < 3; ++a)
        n[a] = std::clamp(static_cast<int>(std::ceil(glm::length(Vec3{model[a]}) / tileSize - 0.2f)), 1, kMaxBoxTiles);
    if (n[0] == 1 && n[1] == 1 && n[2] == 1) return static_cast<uint16_t>(PrimitiveType::Box);
    const uint32_t key = static_cast<uint32_t>(n[0] << 16 | n[1] << 8 | n[2]);
    if (auto f = tiledBoxes.find(key); f != tiledBoxes.end()) return f->second;
    // Made once per size met: a map has a few dozen sizes of wall and floor.
    const uint16_t id = addMesh(tiledBoxMesh(n[0], n[1], n[2]));
    for (int a = 0; a < 3; ++a) meshes[id].tiles[a] = static_cast<uint8_t>(n[a]);
    tiledBoxes.emplace(key, id);
    return id;
}

uint8_t Renderer::Impl::facesToward(const Vec3& c) {
    // A face of a convex box can face a point only while the point is
    // outside the plane it lies in; a little slack keeps faces seen edge on.
    constexpr float kSlack = 1e-3f;
    uint8_t faces = 0;
    for (int a = 0; a < 3; ++a) {
        const int axisFaces = a == 2 ? 0 : a == 0 ? 2 : 4;  // -Z/+Z, -X/+X, +Y/-Y
        const bool plusFirst = a == 1;
        const bool seesMinus = c[a] < -0.5f + kSlack, seesPlus = c[a] > 0.5f - kSlack;
        if (seesMinus) faces |= static_cast<uint8_t>(1u << (axisFaces + (plusFirst ? 1 : 0)));
        if (seesPlus) faces |= static_cast<uint8_t>(1u << (axisFaces + (plusFirst ? 0 : 1)));
    }
    return faces;
}

GLsizei Renderer::Impl::bindFaces(GpuMesh& g, uint8_t faces) {
    if (faces == kFaces || g.tiles[0] == 0) {
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        return g.indexCount;
    }
    for (const GpuMesh::FaceSet& f : g.faceSets)
        if (f.faces == faces) {
            BindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.ibo);
            return f.indexCount;
        }
    // Made once per set of faces met: the mesh again, its chosen faces' indices.
    const int nx = g.tiles[0], ny = g.tiles[1], nz = g.tiles[2];
    const MeshData md = tiledBoxMesh(nx, ny, nz);
    const int cells[6] = {nx * ny, nx * ny, nz * ny, nz * ny, nx * nz, nx * nz};
    std::vector<uint16_t> indices;
    size_t at = 0;
    for (int f = 0; f < 6; ++f) {
        const size_t count = static_cast<size_t>(cells[f]) * 6;
        if (faces & (1u << f))
            indices.insert(indices.end(), md.indices.begin() + static_cast<std::ptrdiff_t>(at),
                           md.indices.begin() + static_cast<std::ptrdiff_t>(at + count));
        at += count;
    }
    ENG_ASSERT(at == md.indices.size(), "a tiled box's faces hold all of its indices");
    GpuMesh::FaceSet set{faces, 0, static_cast<GLsizei>(indices.size())};
    GenBuffers(1, &set.ibo);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, set.ibo);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    g.faceSets.push_back(set);
    return set.indexCount;
}

void Renderer::Impl::ensureTargets(int w, int h, int count) {
    for (int i = 0; i < count; ++i) ensureTarget(i, w, h);
}

void Renderer::Impl::ensureTarget(int i, int w, int h) {
    Target& t = targets[i];
    t.lastFrame = frame;
    if (t.fbo && t.w == w && t.h == h) return;
    // Only the scene is drawn with depth: filters and the UI draw without.
    const bool depth = i == 0;
    if (!t.fbo) {
        GenFramebuffers(1, &t.fbo);
        GenTextures(1, &t.color);
        if (depth) GenRenderbuffers(1, &t.depth);
    }
    t.w = w;
    t.h = h;
    BindTexture(GL_TEXTURE_2D, t.color);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (depth) {
        BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    }
    BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error("renderer: the offscreen frame of " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
    if (i == 0) haveFrame = false;
}

void Renderer::Impl::releaseIdleTargets() {
    // Two seconds or so of frames: filters switched on and off in play keep
    // their frames, one put away for good gives them back.
    constexpr uint64_t kIdleFrames = 120;
    for (int i = 0; i < 2; ++i) {
        Target& t = targets[i];
        if (!t.fbo || frame - t.lastFrame < kIdleFrames) continue;
        // The frame a screenshot or the next present would read is never given back.
        if (haveFrame && i == current) continue;
        DeleteFramebuffers(1, &t.fbo);
        DeleteTextures(1, &t.color);
        if (t.depth) DeleteRenderbuffers(1, &t.depth);
        t = Target{};
        // The filters are off as long as their frame is.
        if (i == 1) releaseFilterPrograms();
    }
}

// ---- drawing -------------------------------------------------------------------

size_t Renderer::Impl::stream(StreamedBuffer& b, const void* data, size_t bytes) {
    if (b.used + bytes > b.capacity) {
        // Draws already made keep the storage they read.
        if (bytes > b.capacity) b.capacity = std::max({bytes, b.capacity * 2, kStreamBufferBytes});
        BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity), nullptr, GL_STREAM_DRAW);
        b.used = 0;
    }
    const size_t start = b.used;
    BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(start), static_cast<GLsizeiptr>(bytes), data);
    b.used += bytes;
    return start;
}

void Renderer::Impl::queued(size_t triangles) {
    if (!batchFrames) return;
    batchTriangles += triangles;
    if (batchTriangles < kBatchTriangles) return;
    batchTriangles = 0;
    GLsync& oldest = batchFences[batchNext];
    if (oldest) {
        // A second at most: a driver that never signals must not hang the game.
        ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        DeleteSync(oldest);
    }
    oldest = FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    batchNext = (batchNext + 1) % kBatchesQueued;
    Flush();
}

void Renderer::Impl::endBatches() {
    batchTriangles = 0;
    for (GLsync& f : batchFences) {
        if (f) DeleteSync(f);
        f = nullptr;
    }
    batchNext = 0;
}

void Renderer::Impl::render(World& w, int width, int height, const PixelRect* screen, int drawableW, int drawableH) {
    world = &w;
    ++frame;
    stats = {};
    dropTexturesAtChange();
    uiScale = static_cast<float>(height) / static_cast<float>(std::max(1, w.screenHeight()));
    frameHeight = height;

    opaque.clear();
    blended.clear();
    sprites.clear();
    textMeshes.clear();
    lights.clear();
    cameras.clear();
    canvases.clear();
    graphics.clear();
    for (const auto& r : w.roots()) collect(*r, kNoCanvas);
    Camera* cam = nullptr;
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) {
            cam = c;
            break;
        }
    if (!cam)
        for (Camera* c : cameras)
            if (c->isActiveAndEnabled() && (!cam || c->depth < cam->depth)) cam = c;

    passes.clear();
    if (cam) postPassesFor(*cam, passes);
    // The frame is drawn where it is shown, one full copy fewer; filters
    // then copy the scene out of the window into a frame without depth and
    // draw it back through them all in one pass.
    const bool direct = screen && screenHasDepth;
    const int ox = direct ? screen->x : 0, oy = direct ? screen->y : 0;
    const Color bg = cam ? cam->backgroundColor : Color::black();
    DepthMask(GL_TRUE);
    Disable(GL_SCISSOR_TEST);
    if (direct) {
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (screen->x != 0 || screen->y != 0 || screen->width != drawableW || screen->height != drawableH) {
            Viewport(0, 0, drawableW, drawableH);
            ClearColor(0, 0, 0, 1);
            Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Enable(GL_SCISSOR_TEST);
            Scissor(ox, oy, width, height);
        }
    } else {
        ensureTargets(width, height, passes.empty() ? 1 : 2);
        BindFramebuffer(GL_FRAMEBUFFER, targets[0].fbo);
    }
    current = 0;
    Viewport(ox, oy, width, height);
    ClearColor(bg.r, bg.g, bg.b, 1);
    Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Disable(GL_SCISSOR_TEST);

    if (cam) {
        if (auto* brain = cam->gameObject().getComponent<CameraBrain>(); brain && brain->isActiveAndEnabled()) brain->applyPose();
        drawScene(*cam);
        if (!passes.empty()) {
            const PixelRect vp{ox, oy, width, height};
            if (direct) {
                // The LED television reads the middle of each cell only: the
                // copy is then a texel a cell (a sixteenth of the frame), each
                // the picture there as the filter would have read it.
                int cw = width, ch = height;
                if (filterSet() & 1) {
                    const float cell = ledCellPixels();
                    cw = std::max(1, static_cast<int>(std::ceil(static_cast<float>(width) / cell)));
                    ch = std::max(1, static_cast<int>(std::ceil(static_cast<float>(height) / cell)));
                }
                ensureTarget(1, cw, ch);
                BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                BindFramebuffer(GL_DRAW_FRAMEBUFFER, targets[1].fbo);
                BlitFramebuffer(ox, oy, ox + width, oy + height, 0, 0, cw, ch, GL_COLOR_BUFFER_BIT,
                                cw == width && ch == height ? GL_NEAREST : GL_LINEAR);
                runFilters(1, 0, vp);
            } else {
                runFilters(0, targets[1].fbo, vp);
                current = 1;
            }
            stats.postPasses = static_cast<int>(passes.size());
        }
    }
    BindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : targets[current].fbo);
    Viewport(ox, oy, width, height);
    drawUi();
    endBatches();
    screenFrame = direct;
    screenShown = false;
    if (direct) {
        screenViewport = {ox, oy, width, height};
        haveFrame = false;  // what the offscreen frame holds is older
    } else {
        haveFrame = true;
    }
    releaseIdleTargets();
    settleAfterChange();
    compilerPages.frame();

    // Texts not drawn for a while give their textures back.
    if (frame % 300 == 0)
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastFrame > 300) {
                if (it->second.tex) DeleteTextures(1, &it->second.tex);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
}

// ---- public face ---------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::init(void* (*getProc)(const char*), std::string& error) {
    if (impl_->ready) return true;
    // Entry points belong to the driver library of this context: a window
    // opened after another was closed may find the library loaded elsewhere.
    if (!gl::load(getProc, error)) return false;
    return impl_->init(error);
}

bool Renderer::ready() const { return impl_->ready; }

void Renderer::render(World& world, int width, int height) {
    if (!impl_->ready || width <= 0 || height <= 0) return;
    impl_->render(world, width, height, nullptr, 0, 0);
}

void Renderer::renderToScreen(World& world, int drawableWidth, int drawableHeight, const PixelRect& viewport) {
    if (!impl_->ready || viewport.width <= 0 || viewport.height <= 0) return;
    impl_->render(world, viewport.width, viewport.height, &viewport, drawableWidth, drawableHeight);
}

void Renderer::setScreenHasDepth(bool depth) { impl_->screenHasDepth = depth; }

void Renderer::present(int drawableWidth, int drawableHeight, const PixelRect& vp) {
    if (!impl_->ready) return;
    if (impl_->screenFrame) {
        // Already in place; the buffer swap that follows takes its pixels.
        impl_->screenShown = true;
        return;
    }
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    Viewport(0, 0, drawableWidth, drawableHeight);
    Disable(GL_SCISSOR_TEST);
    ClearColor(0, 0, 0, 1);
    Clear(GL_COLOR_BUFFER_BIT);
    if (!impl_->haveFrame) return;
    const Impl::Target& t = impl_->targets[impl_->current];
    BindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    BlitFramebuffer(0, 0, t.w, t.h, vp.x, vp.y, vp.x + vp.width, vp.y + vp.height, GL_COLOR_BUFFER_BIT,
                    t.w == vp.width && t.h == vp.height ? GL_NEAREST : GL_LINEAR);
    BindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!impl_->ready) return false;
    if (impl_->screenFrame) {
        if (impl_->screenShown) return false;
        const PixelRect& vp = impl_->screenViewport;
        width = vp.width;
        height = vp.height;
        rgba.resize(static_cast<size_t>(vp.width) * static_cast<size_t>(vp.height) * 4);
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        PixelStorei(GL_PACK_ALIGNMENT, 1);
        ReadPixels(vp.x, vp.y, vp.width, vp.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return true;
    }
    if (!impl_->haveFrame) return false;
    const Impl::Target& t = impl_->targets[impl_->current];
    width = t.w;
    height = t.h;
    rgba.resize(static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4);
    BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    PixelStorei(GL_PACK_ALIGNMENT, 1);
    ReadPixels(0, 0, t.w, t.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void Renderer::finish() {
    if (impl_->ready) Finish();
}

void Renderer::frameShown() {
    if (!impl_->ready) return;
    if (impl_->lastFrameFence) {
        // A second at most: a driver that never signals must not hang the game.
        ClientWaitSync(impl_->lastFrameFence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        DeleteSync(impl_->lastFrameFence);
    }
    impl_->lastFrameFence = FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

const RenderStats& Renderer::stats() const { return impl_->stats; }

int Renderer::texturesHeld() const { return static_cast<int>(impl_->textures.size()); }

}  // namespace eng
