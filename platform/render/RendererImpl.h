#pragma once
// The renderer's state, shared by the files that hold its passes (programs,
// light selection, mesh pass, world sprites, sprite batch, UI, filters).
// Internal to the renderer: nothing outside platform/render includes this.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Fields.h"
#include "platform/MathTypes.h"
#include "platform/Ref.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/CompilerPages.h"
#include "platform/render/Gl.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace eng {

class Camera;
class Canvas;
class Font;
class GameObject;
class Graphic;
class Image;
class Light;
struct MeshData;
class SpriteRenderer;
class Text;
class TextMesh;
class Texture;

namespace rendering {

constexpr int kLightsPerInstance = 4;
constexpr size_t kStreamBufferBytes = size_t{512} << 10;  // the least a streamed buffer holds
constexpr int kMaxFrameLights = 16;  // point lights known to a frame (the shader's arrays hold one more: none)
static_assert(kMaxFrameLights <= 16, "a mesh item keeps the lamps that may light it as 16 bits");
constexpr int kUnlitVariant = kLightsPerInstance + 1;   // after lit with 0..4 point lights per pixel
constexpr int kVertexLitVariant = kLightsPerInstance + 2;
// Big tiled boxes with 1..3 lamps near enough to light per pixel, the rest
// lit at the tiles' corners: one variant for each count per pixel.
constexpr int kSplitLitVariant = kLightsPerInstance + 3;
constexpr int kLitVariants = kSplitLitVariant + kLightsPerInstance - 1;
// Boxes longer than this along an axis are drawn from a tiled mesh, with
// tiles about this long, so walls and floors can be lit at their corners.
constexpr float kBoxTileSize = 2.5f;
// A lamp this far from a tiled box or further lights it at the corners: its
// pool there is wide next to a tile. Nearer, it is lit per pixel.
constexpr float kCornerLitDistance = 2 * kBoxTileSize;
// What a lamp may add to an item at most (its colour times its falloff at
// the item's nearest point, and on a box the steepest angle it can meet a
// face turned to the camera at), against which it is left out: under one
// step of colour anywhere on the item.
constexpr float kFaintLamp = 1.0f / 255;
// A lamp near a tiled box that adds this little at most is lit at the tiles'
// corners all the same: the light between them strays by a fraction of that.
constexpr float kWeakLamp = 0.05f;
// Tiles are made coarser (twice as long each step) while they stay at least
// this many pixels long on screen.
constexpr float kMinTilePixels = 150;
// The built-in meshes come first among the renderer's meshes: each primitive,
// then each primitive's detail panel, then the coarser spheres and capsules;
// tiled boxes follow as they are met.
constexpr int kPrimitiveCount = 6;
constexpr PrimitiveType kRoundPrimitives[] = {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder};
constexpr int kRoundCount = 3;
constexpr int kCoarseRoundsFirst = 2 * kPrimitiveCount;  // each round primitive's levels 1.., in kRoundPrimitives' order
constexpr int kBuiltInMeshes = kCoarseRoundsFirst + kRoundCount * (kRoundDetailLevels - 1);
// A sphere, capsule or cylinder whose radius on screen is under this many pixels is
// drawn with the next coarser mesh: its facets stay within about a pixel of
// the round shape, and a map's many small lamps, knobs and eyes were most of
// the triangles of a frame.
constexpr float kRoundDetailPixels[kRoundDetailLevels - 1] = {40, 12, 5};
// Props this small, with every lamp that reaches them at least twice their
// size away, are lit at their corners: the light barely changes across them.
constexpr float kVertexLitHalfSize = 1.5f;
// A box's faces as bits, in the order its meshes hold them: -Z, +Z, -X, +X,
// +Y, -Y. A tiled box is drawn with only those turned to the camera: the
// others are culled anyway, but software GL shades their corners first, and
// a big room's walls and floor were most of the vertices of a frame.
constexpr uint8_t kFaces = 0x3f;

struct InstanceData {
    float model[16];
    float color[4];
    float emission[4];
    float uvST[4];
    float lights[4];  // indices into the frame's point lights; unused ones point at a light of no reach
};
static_assert(sizeof(InstanceData) == 32 * sizeof(float));

// A box of a text's texture holding ink, in texels from its top left: lines
// apart, words apart. Only they are drawn: the rest is clear, and drawing it
// changes nothing.
struct InkBox {
    uint16_t x, y, w, h;
};

struct SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

inline uint64_t handleKey(const Handled& h) {
    SlotTable::Id id = h.handleId();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

inline Vec3 toVec3(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace rendering

struct Renderer::Impl {
    // ---- GL objects ----
    GLuint spriteProgram = 0;
    struct LitProgram {
        GLuint id = 0;
        GLint viewProj, tex, lightDir, lightColor, ambient, fogColor, fogScale, cameraPos, cameraFwd, pointPosInvRange,
            pointColor;
        uint64_t frameSet = 0;  // the frame whose uniforms it holds
    };
    LitProgram lit[rendering::kLitVariants];  // made when first drawn with, but the plain lit one
    bool litFailed[rendering::kLitVariants] = {};
    struct { GLint matrix, tex; } spr{};
    // The camera's filters, all on in one pass: one program for each set of
    // them (LED television, night vision, both), made when first wanted and
    // given back with the filters' offscreen frame.
    struct FilterProgram {
        GLuint id = 0;
        GLint src, res, cell, cellUv, gap, bright, scan, tint, gain, noise, vignette, time;
    };
    FilterProgram filterPrograms[3];

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        // Tiled boxes: their tile counts, and index buffers holding only some
        // of their faces (see kFaces), made as each set of faces is met.
        uint8_t tiles[3] = {0, 0, 0};
        struct FaceSet {
            uint8_t faces;
            GLuint ibo;
            GLsizei indexCount;
        };
        std::vector<FaceSet> faceSets;
    };
    std::vector<GpuMesh> meshes;  // see kPrimitiveCount
    std::unordered_map<uint32_t, uint16_t> tiledBoxes;  // tile counts -> mesh
    // Streamed buffers are filled front to back over many frames and given
    // new storage only when full, so no draw's data is ever written over:
    // software GL allocates (and the kernel zeroes) fresh pages for every
    // storage it is given, which cost more than the draws that used it.
    struct StreamedBuffer {
        size_t capacity = 0, used = 0;
    };
    GLuint instanceBuffer = 0;
    StreamedBuffer instanceStream;
    GLuint spriteVao = 0, spriteVbo = 0;
    StreamedBuffer spriteStream;
    GLuint emptyVao = 0;
    GLuint whiteTexture = 0;

    // Offscreen frames, made only while something needs them: the scene's
    // (with depth) when it cannot go straight to the window, and a second,
    // without depth, that the filters read the scene from (copied out of the
    // window, or drawn into from the first). Each is a full frame (two with
    // depth), so one not used for a while is given back.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
    };
    Target targets[2];
    int current = 0;
    bool haveFrame = false;  // the offscreen frame holds the last frame
    bool ready = false;
    // Frames without filters go straight into the window's framebuffer.
    bool screenHasDepth = false;
    bool screenFrame = false;  // the last frame went to the window
    bool screenShown = false;  // ... and was shown, so its pixels are gone
    PixelRect screenViewport;

    struct GpuTexture {
        GLuint id = 0;
        uint32_t version = 0;
        int w = 0, h = 0;
        // Texels this far or further from every edge are all opaque white
        // (a rounded panel's middle), so what is drawn from them alone is
        // its colour; -1 if none are. Looked for only in the UI's textures
        // (a pass over every texel when made); others say none.
        int plainInset = -1;
        // The texels that are not clear, [inkX0, inkX1) x [inkY0, inkY1) in
        // rows as uploaded; the whole texture where not looked for.
        int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
        bool looked = false;
    };
    std::unordered_map<uint64_t, GpuTexture> textures;  // by texture serial
    // A new scene or map would leave the textures of the one before in the
    // GL (software GL: in this process's memory). At each change
    // (World::contentChanges) they all go before the next frame is drawn,
    // and what is drawn is made again from its texture; a while after, the
    // freed pages go back to the system.
    uint64_t changesSeen = 0;
    uint64_t changeFrame = 0;
    bool settleDue = false;
    CompilerPages compilerPages;

    struct TextEntry {
        std::string text;
        const Font* font = nullptr;
        int pixelSize = 0, wrap = 0, align = 0;
        GLuint tex = 0;
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
        std::vector<rendering::InkBox> ink;
    };
    std::unordered_map<uint64_t, TextEntry> texts;
    Font* defaultFont = nullptr;
    bool defaultFontTried = false;

    // ---- per-frame scratch, reused so steady frames do not allocate ----
    struct MeshItem {
        uint64_t key;
        float distance;
        rendering::InstanceData data;
        Vec3 center, half;  // world bounds, for picking its lights
        GLuint texture;
        uint32_t order;  // as collected, for a stable draw order
        uint16_t mesh;
        uint8_t unlit, variant, tiled;
        uint8_t faces;  // of a box, those that may face the camera (see kFaces)
        uint16_t lamps;  // the frame's point lights that may light what of it is seen, a bit each
    };
    std::vector<MeshItem> opaque, blended;
    // Items drawn together, in the order drawn: `count` items from `first`.
    struct DrawRun {
        float distance;
        uint32_t first, count;
    };
    std::vector<DrawRun> runs;
    std::vector<rendering::InstanceData> instances;
    std::vector<const SpriteRenderer*> sprites;
    std::vector<const TextMesh*> textMeshes;
    std::vector<std::pair<float, int>> worldOrder;  // distance, index (sprites then texts)
    std::vector<const Light*> lights;
    // This frame's point lights for the shader.
    int frameLightCount = 0;
    // One entry past the lights: none, for the slots of instances with fewer.
    float framePosInvRange[(rendering::kMaxFrameLights + 1) * 4] = {0};
    float frameColor[(rendering::kMaxFrameLights + 1) * 3] = {0};
    Vec4 frameLightSphere[rendering::kMaxFrameLights];  // position, range
    float frameLightPower[rendering::kMaxFrameLights] = {0};
    Vec3 frameCameraPos{0, 0, 0};  // the camera the frame's lamps are picked for
    std::vector<std::pair<float, const Light*>> lightOrder;
    struct FrameUniforms {
        Mat4 viewProj{1};
        Vec3 lightDir{0, -1, 0}, lightColor{0}, ambient{0}, fogColor{0}, cameraPos{0}, cameraFwd{0, 0, 1};
        float fogScale = 0;
    } fu;
    std::vector<Camera*> cameras;
    // The root canvases met in the frame's walk, each with its images and
    // texts (a run of `graphics`), in scene order; then in draw order.
    struct CanvasGraphics {
        Canvas* canvas;
        uint32_t first, end;
    };
    std::vector<CanvasGraphics> canvases, ordered;
    std::vector<Graphic*> graphics;
    std::vector<PostPass> passes;
    std::vector<rendering::SpriteVertex> verts;
    GLuint batchTexture = 0;
    Mat4 batchMatrix{1};

    GLsync lastFrameFence = nullptr;  // the last shown frame's end
    // Software GL holds every triangle it is given until it draws them, with
    // the inputs of each, which grows to tens of megabytes over a frame of a
    // map: the frame goes in batches instead, drawn while the next is given
    // (see queued). Two are left to draw while the third is given: the
    // drawing threads take a batch given while they were on the one before
    // straight after it, where with one they stood idle from the end of each
    // batch until the next was handed over (the main thread waiting for just
    // that end), about a tenth of a busy frame.
    bool batchFrames = false;
    static constexpr int kBatchesQueued = 2;
    GLsync batchFences[kBatchesQueued] = {};  // the ends of the batches given and not yet known drawn, oldest at batchNext
    int batchNext = 0;
    size_t batchTriangles = 0;
    RenderStats stats;
    uint64_t frame = 0;
    float uiScale = 1;  // frame pixels per reference pixel
    Vec2 uiPixels{1, 1};  // ... across and up
    int frameHeight = 0;  // pixels
    World* world = nullptr;

    ~Impl();
    bool init(std::string& error);
    bool initPrograms(std::string& error);  // the plain lit and the sprite programs
    bool makeLit(int variant, std::string& error);
    void ensureTargets(int w, int h, int count);
    void ensureTarget(int i, int w, int h);
    void releaseIdleTargets();
    uint16_t addMesh(const MeshData& md);
    uint16_t tiledBoxFor(const Mat4& model, float tileSize = rendering::kBoxTileSize);
    // The faces of the unit box that may face a point given in the box's
    // own space (a camera, a lamp).
    static uint8_t facesToward(const Vec3& local);
    // Of a box: the faces that may face the camera (all of them for a
    // mirrored box), and the frame's lamps in front of one of them, the
    // only ones that may light what of it is seen.
    void lampsOnSeenFaces(MeshItem& it, const Vec3& camPos);
    // Binds the index buffer of `faces` of mesh `g` (made on first use) and
    // gives its index count.
    GLsizei bindFaces(GpuMesh& g, uint8_t faces);
    uint16_t roundMeshFor(uint16_t mesh, float radiusPixels) const;
    // After its lights are picked: a tiled box that needs no tiles becomes
    // the plain box; one that keeps them gets tiles as coarse as its lamps
    // and its size on screen allow, and learns which faces to draw.
    void chooseTiles(MeshItem& it, const Vec3& camPos, float pixelsPerUnit);
    // `ui`: drawn by the UI, which asks what its texels are (see GpuTexture).
    GLuint textureFor(const Texture* t, bool ui = false);
    // What the GL holds of `t`, once textureFor has made it.
    const GpuTexture& textureInfo(const Texture* t) const;
    void dropTexturesAtChange();
    void settleAfterChange();
    Font* fontFor(const AssetRef<Font>& ref);
    const TextEntry* textTexture(uint64_t key, const std::string& s, Font* font, int pixelSize, int wrap, int align);
    void render(World& w, int width, int height, const PixelRect* screen, int drawableW, int drawableH);
    // One walk of the active scene a frame gathers everything drawn: mesh
    // items, sprites, 3D texts, lights, cameras, root canvases and their
    // graphics. `canvas` is the index of the root canvas above `o`, or one
    // of kNoCanvas / kCanvasOff (under a root canvas switched off).
    static constexpr int kNoCanvas = -1, kCanvasOff = -2;
    void collect(GameObject& o, int canvas);
    void drawScene(Camera& cam);
    void drawMeshItems(const std::vector<MeshItem>& items);  // in the order of `runs`
    // Writes `bytes` into the streamed buffer bound to GL_ARRAY_BUFFER, after
    // what earlier draws read; returns the byte offset they start at.
    size_t stream(StreamedBuffer& b, const void* data, size_t bytes);
    // After each draw: hands a full batch to the GL to draw, first waiting
    // for the batch given two before it.
    void queued(size_t triangles);
    void endBatches();
    void gatherPointLights(const Vec3& camPos, const Mat4& viewProj);
    void pickLights(MeshItem& it) const;
    void useLit(int variant);
    void drawWorldSprites(const Mat4& viewProj, const Vec3& camPos, const Vec3& camForward);
    // Every filter of `passes` at once, from the offscreen frame `src` into
    // the framebuffer `dst`, in `viewport` of it.
    // The LED television reads one point of the picture a cell, so a picture
    // it reads may be one texel a cell. Sets of `passes`; the cell in pixels.
    int filterSet() const;
    float ledCellPixels() const;
    void runFilters(int src, GLuint dst, const PixelRect& viewport);
    FilterProgram* filterProgram(int set);
    void releaseFilterPrograms();
    void drawUi();
    void drawImage(const Image& im);
    void drawText(const Text& t);
    // True if the UI rectangle (reference pixels) shows texels [u0, u1] x
    // [v0, v1] of a `tw` x `th` texture one to one on whole frame pixels.
    bool texelExact(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, int tw, int th) const;
    // Whether a rectangle reading texels [u0, u1] x [v0, v1] of `g` (its
    // bilinear taps included) meets only its plain middle.
    static bool plainIn(const GpuTexture& g, float u0, float v0, float u1, float v1);
    // Shrinks a UI rectangle (reference pixels) reading `uv` of `g` to the
    // part that may show its ink, on whole blocks of frame pixels; false if
    // none can. `repeats`: the texture wraps round.
    bool toInk(const GpuTexture& g, bool repeats, float& x0, float& y0, float& x1, float& y1, Vec4& uv) const;
    // Sprite batch.
    void setBatch(GLuint tex, const Mat4& m);
    void tri(const Vec3& a, const Vec2& ua, const Vec3& b, const Vec2& ub, const Vec3& c, const Vec2& uc, const Color& col);
    void quad(const Vec3& bl, const Vec3& br, const Vec3& tr, const Vec3& tl, const Vec4& uv, const Color& col);
    void flush();
    // 2D helpers: shapes in a plane, mapped to 3D by `m` (identity for UI).
    void rect2d(const Mat4& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);
    void sliced2d(const Mat4& m, float x0, float y0, float x1, float y1, const Vec4& uv, const Vec4& borderUv,
                  Vec4 border, bool fillCenter, const Color& c);
    // The cells of a sliced rectangle: edges across and up, in place and in
    // the texture.
    struct SliceGrid {
        float xs[4], ys[4], us[4], vs[4];
    };
    static SliceGrid sliceGrid(float x0, float y0, float x1, float y1, const Vec4& uv, const Vec4& borderUv, Vec4 border);
};

}  // namespace eng
