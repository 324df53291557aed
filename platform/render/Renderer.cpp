#include "platform/render/Renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng {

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

namespace {

using namespace gl;

constexpr int kLightsPerInstance = 4;
constexpr int kMaxFrameLights = 16;  // point lights known to a frame (the shader's arrays hold one more: none)
constexpr int kUnlitVariant = kLightsPerInstance + 1;   // after lit with 0..4 point lights per pixel
constexpr int kVertexLitVariant = kLightsPerInstance + 2;
constexpr int kLitVariants = kLightsPerInstance + 3;
// Props this small, with every lamp that reaches them at least twice their
// size away, are lit at their corners: the light barely changes across them.
constexpr float kVertexLitHalfSize = 1.5f;

// Each instance is lit by the sun, the ambient light and up to four point
// lights of its own (the nearest that reach it), picked on the CPU: a map has
// a lamp in every room and corridor, more than one fixed set could cover.
// The program comes in one variant per count of point lights, so software GL
// runs no loop or branch per pixel; unlit materials have their own, and so
// do small props lit at their vertices.
const char* kLitVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUvST;
layout(location = 10) in vec4 iLights;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraFwd;
uniform float uFogScale;
uniform vec4 uPointPosInvRange[17];
uniform vec3 uPointColor[17];
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
out float vFog;
#ifdef VERTEX_LIT
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vLight;
vec3 pointLight(vec4 pr, vec3 color, vec3 n, vec3 p) {
    vec3 d = pr.xyz - p;
    float d2 = max(dot(d, d), 1e-8);
    float inv = inversesqrt(d2);
    float att = clamp(1.0 - d2 * inv * pr.w, 0.0, 1.0);
    return color * (att * att * max(dot(n, d) * inv, 0.0));
}
#else
// The instance's lights, looked up once per vertex rather than per pixel.
flat out vec4 vL0, vL1, vL2, vL3;
flat out vec3 vC0, vC1, vC2, vC3;
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 wp = m * vec4(aPos, 1.0);
    // Inverse-transpose of a rotation-and-scale matrix without inverting it.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vWorldPos = wp.xyz;
    vUv = aUv * iUvST.zw + iUvST.xy;
    vColor = iColor;
    vEmission = iEmission.rgb;
    // Depth along the view is linear across a triangle, so it interpolates
    // exactly; the fog curve itself is taken per pixel.
    vFog = dot(wp.xyz - uCameraPos, uCameraFwd) * uFogScale;
    ivec4 li = ivec4(iLights);
#ifdef VERTEX_LIT
    vec3 n = normalize(vNormal);
    vLight = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0) +
             pointLight(uPointPosInvRange[li.x], uPointColor[li.x], n, wp.xyz) +
             pointLight(uPointPosInvRange[li.y], uPointColor[li.y], n, wp.xyz) +
             pointLight(uPointPosInvRange[li.z], uPointColor[li.z], n, wp.xyz) +
             pointLight(uPointPosInvRange[li.w], uPointColor[li.w], n, wp.xyz);
#else
    vL0 = uPointPosInvRange[li.x];
    vL1 = uPointPosInvRange[li.y];
    vL2 = uPointPosInvRange[li.z];
    vL3 = uPointPosInvRange[li.w];
    vC0 = uPointColor[li.x];
    vC1 = uPointColor[li.y];
    vC2 = uPointColor[li.z];
    vC3 = uPointColor[li.w];
#endif
    gl_Position = uViewProj * wp;
}
)";

const char* kLitFragmentBody = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
in float vFog;
#ifdef VERTEX_LIT
in vec3 vLight;
#else
flat in vec4 vL0, vL1, vL2, vL3;
flat in vec3 vC0, vC1, vC2, vC3;
#endif
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
out vec4 fragColor;
vec3 pointLight(vec4 pr, vec3 color, vec3 n) {
    vec3 d = pr.xyz - vWorldPos;
    float d2 = max(dot(d, d), 1e-8);
    float inv = inversesqrt(d2);
    float att = clamp(1.0 - d2 * inv * pr.w, 0.0, 1.0);
    return color * (att * att * max(dot(n, d) * inv, 0.0));
}
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    vec3 rgb = base.rgb;
#if defined(VERTEX_LIT)
    rgb *= vLight;
#elif !defined(UNLIT)
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
#if POINT_LIGHTS > 0
    light += pointLight(vL0, vC0, n);
#endif
#if POINT_LIGHTS > 1
    light += pointLight(vL1, vC1, n);
#endif
#if POINT_LIGHTS > 2
    light += pointLight(vL2, vC2, n);
#endif
#if POINT_LIGHTS > 3
    light += pointLight(vL3, vC3, n);
#endif
    rgb *= light;
#endif
    rgb += vEmission;
    rgb = mix(uFogColor, rgb, exp2(-vFog * vFog));
    fragColor = vec4(rgb, base.a);
}
)";

const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

// A triangle covering the screen, made from the vertex index alone.
const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kLedFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uRes;
uniform float uCell;
uniform float uGap;
uniform float uBright;
uniform float uScan;
out vec4 fragColor;
void main() {
    vec2 px = vUv * uRes;
    vec2 cell = floor(px / uCell);
    vec3 c = texture(uSrc, (cell + 0.5) * uCell / uRes).rgb;
    vec2 f = abs(fract(px / uCell) - 0.5) * 2.0;
    float edge = max(f.x, f.y);
    float lit = 1.0 - smoothstep(1.0 - uGap - 0.15, 1.0 - uGap + 0.05, edge);
    float scan = 1.0 - uScan * (0.5 + 0.5 * cos(px.y * 3.14159265 / max(uCell * 0.5, 1.0)));
    fragColor = vec4(c * (0.08 + 0.92 * lit) * uBright * scan, 1.0);
}
)";

const char* kNightFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uRes;
uniform vec3 uTint;
uniform float uGain;
uniform float uNoise;
uniform float uVignette;
uniform float uTime;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSrc, vUv).rgb;
    float l = dot(c, vec3(0.299, 0.587, 0.114)) * uGain;
    vec2 p = floor(vUv * uRes) + vec2(floor(uTime * 30.0) * 17.0, 0.0);
    float n = fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
    l += (n - 0.5) * uNoise;
    vec2 d = (vUv - 0.5) * vec2(uRes.x / uRes.y, 1.0);
    float v = 1.0 - uVignette * smoothstep(0.35, 0.95, length(d));
    fragColor = vec4(clamp(uTint * l * v, 0.0, 1.0), 1.0);
}
)";

GLuint compile(GLenum kind, const char* src, std::string& error) {
    GLuint s = CreateShader(kind);
    ShaderSource(s, 1, &src, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        DeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        DeleteShader(v);
        return 0;
    }
    GLuint p = CreateProgram();
    AttachShader(p, v);
    AttachShader(p, f);
    LinkProgram(p);
    DeleteShader(v);
    DeleteShader(f);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        GetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        DeleteProgram(p);
        return 0;
    }
    return p;
}

struct InstanceData {
    float model[16];
    float color[4];
    float emission[4];
    float uvST[4];
    float lights[4];  // indices into the frame's point lights; unused ones point at a light of no reach
};
static_assert(sizeof(InstanceData) == 32 * sizeof(float));

struct SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

uint64_t handleKey(const Handled& h) {
    SlotTable::Id id = h.handleId();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

Vec3 toVec3(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

struct Renderer::Impl {
    // ---- GL objects ----
    GLuint spriteProgram = 0, ledProgram = 0, nightProgram = 0;
    struct LitProgram {
        GLuint id = 0;
        GLint viewProj, tex, lightDir, lightColor, ambient, fogColor, fogScale, cameraPos, cameraFwd, pointPosInvRange,
            pointColor;
        uint64_t frameSet = 0;  // the frame whose uniforms it holds
    };
    LitProgram lit[kLitVariants];
    struct { GLint matrix, tex; } spr{};
    struct { GLint src, res, cell, gap, bright, scan; } led{};
    struct { GLint src, res, tint, gain, noise, vignette, time; } night{};

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    GpuMesh meshes[2][6];  // [panel][primitive]
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    size_t spriteCapacity = 0;
    GLuint emptyVao = 0;
    GLuint whiteTexture = 0;

    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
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
    };
    std::unordered_map<uint64_t, GpuTexture> textures;

    struct TextEntry {
        std::string text;
        const Font* font = nullptr;
        int pixelSize = 0, wrap = 0, align = 0;
        GLuint tex = 0;
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<uint64_t, TextEntry> texts;
    Font* defaultFont = nullptr;
    bool defaultFontTried = false;

    // ---- per-frame scratch, reused so steady frames do not allocate ----
    struct MeshItem {
        uint64_t key;
        float distance;
        InstanceData data;
        Vec3 center, half;  // world bounds, for picking its lights
        GLuint texture;
        uint8_t primitive, panel, unlit, variant;
    };
    std::vector<MeshItem> opaque, blended;
    std::vector<InstanceData> instances;
    std::vector<const SpriteRenderer*> sprites;
    std::vector<const TextMesh*> textMeshes;
    std::vector<std::pair<float, int>> worldOrder;  // distance, index (sprites then texts)
    std::vector<const Light*> lights;
    // This frame's point lights for the shader.
    int frameLightCount = 0;
    // One entry past the lights: none, for the slots of instances with fewer.
    float framePosInvRange[(kMaxFrameLights + 1) * 4] = {0};
    float frameColor[(kMaxFrameLights + 1) * 3] = {0};
    Vec4 frameLightSphere[kMaxFrameLights];  // position, range
    float frameLightPower[kMaxFrameLights] = {0};
    std::vector<std::pair<float, const Light*>> lightOrder;
    struct FrameUniforms {
        Mat4 viewProj{1};
        Vec3 lightDir{0, -1, 0}, lightColor{0}, ambient{0}, fogColor{0}, cameraPos{0}, cameraFwd{0, 0, 1};
        float fogScale = 0;
    } fu;
    std::vector<Camera*> cameras;
    std::vector<Canvas*> canvases, ordered;
    std::vector<Graphic*> graphics;
    std::vector<PostPass> passes;
    std::vector<SpriteVertex> verts;
    GLuint batchTexture = 0;
    Mat4 batchMatrix{1};

    RenderStats stats;
    uint64_t frame = 0;
    float uiScale = 1;  // frame pixels per reference pixel
    World* world = nullptr;

    ~Impl();
    bool init(std::string& error);
    void ensureTargets(int w, int h);
    GLuint textureFor(const Texture* t);
    Font* fontFor(const AssetRef<Font>& ref);
    const TextEntry* textTexture(uint64_t key, const std::string& s, Font* font, int pixelSize, int wrap, int align);
    void render(World& w, int width, int height, const PixelRect* screen, int drawableW, int drawableH);
    void collect(GameObject& o);
    void drawScene(Camera& cam);
    void drawMeshItems(const std::vector<MeshItem>& items, bool sorted);
    void gatherPointLights(const Vec3& camPos);
    void pickLights(MeshItem& it) const;
    void useLit(int variant);
    void drawWorldSprites(const Mat4& viewProj, const Vec3& camPos, const Vec3& camForward);
    void runPost(PostPass pass, int src, int dst);
    void drawUi();
    void drawImage(const Image& im);
    void drawText(const Text& t);
    // Sprite batch.
    void setBatch(GLuint tex, const Mat4& m);
    void tri(const Vec3& a, const Vec2& ua, const Vec3& b, const Vec2& ub, const Vec3& c, const Vec2& uc, const Color& col);
    void quad(const Vec3& bl, const Vec3& br, const Vec3& tr, const Vec3& tl, const Vec4& uv, const Color& col);
    void flush();
    // 2D helpers: shapes in a plane, mapped to 3D by `m` (identity for UI).
    void rect2d(const Mat4& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);
    void sliced2d(const Mat4& m, float x0, float y0, float x1, float y1, const Vec4& uv, const Vec4& borderUv,
                  Vec4 border, bool fillCenter, const Color& c);
};

Renderer::Impl::~Impl() {
    if (!ready) return;
    for (auto& [k, t] : textures) DeleteTextures(1, &t.id);
    for (auto& [k, t] : texts)
        if (t.tex) DeleteTextures(1, &t.tex);
    for (auto& row : meshes)
        for (auto& m : row) {
            DeleteVertexArrays(1, &m.vao);
            DeleteBuffers(1, &m.vbo);
            DeleteBuffers(1, &m.ibo);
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
    for (GLuint p : {spriteProgram, ledProgram, nightProgram}) DeleteProgram(p);
    for (const LitProgram& p : lit) DeleteProgram(p.id);
}

bool Renderer::Impl::init(std::string& error) {
    auto u = [](GLuint p, const char* n) { return GetUniformLocation(p, n); };
    for (int v = 0; v < kLitVariants; ++v) {
        const std::string head = v == kUnlitVariant       ? std::string("#version 330 core\n#define UNLIT 1\n#define POINT_LIGHTS 0\n")
                                 : v == kVertexLitVariant ? std::string("#version 330 core\n#define VERTEX_LIT 1\n#define POINT_LIGHTS 0\n")
                                                          : "#version 330 core\n#define POINT_LIGHTS " + std::to_string(v) + "\n";
        const std::string vs = head + kLitVertexBody, fs = head + kLitFragmentBody;
        LitProgram& p = lit[v];
        p.id = link(vs.c_str(), fs.c_str(), error);
        if (!p.id) return false;
        p.viewProj = u(p.id, "uViewProj");
        p.tex = u(p.id, "uTex");
        p.lightDir = u(p.id, "uLightDir");
        p.lightColor = u(p.id, "uLightColor");
        p.ambient = u(p.id, "uAmbient");
        p.fogColor = u(p.id, "uFogColor");
        p.fogScale = u(p.id, "uFogScale");
        p.cameraPos = u(p.id, "uCameraPos");
        p.cameraFwd = u(p.id, "uCameraFwd");
        p.pointPosInvRange = u(p.id, "uPointPosInvRange");
        p.pointColor = u(p.id, "uPointColor");
    }
    spriteProgram = link(kSpriteVertex, kSpriteFragment, error);
    if (!spriteProgram) return false;
    ledProgram = link(kPostVertex, kLedFragment, error);
    if (!ledProgram) return false;
    nightProgram = link(kPostVertex, kNightFragment, error);
    if (!nightProgram) return false;
    spr = {u(spriteProgram, "uMatrix"), u(spriteProgram, "uTex")};
    led = {u(ledProgram, "uSrc"), u(ledProgram, "uRes"), u(ledProgram, "uCell"), u(ledProgram, "uGap"),
           u(ledProgram, "uBright"), u(ledProgram, "uScan")};
    night = {u(nightProgram, "uSrc"), u(nightProgram, "uRes"), u(nightProgram, "uTint"), u(nightProgram, "uGain"),
             u(nightProgram, "uNoise"), u(nightProgram, "uVignette"), u(nightProgram, "uTime")};

    GenBuffers(1, &instanceBuffer);
    for (int panel = 0; panel < 2; ++panel)
        for (int p = 0; p < 6; ++p) {
            const MeshData& md = panel ? detailPanelMesh(static_cast<PrimitiveType>(p)) : primitiveMesh(static_cast<PrimitiveType>(p));
            GpuMesh& g = meshes[panel][p];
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
        }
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

void Renderer::Impl::ensureTargets(int w, int h) {
    for (Target& t : targets) {
        if (t.fbo && t.w == w && t.h == h) continue;
        if (!t.fbo) {
            GenFramebuffers(1, &t.fbo);
            GenTextures(1, &t.color);
            GenRenderbuffers(1, &t.depth);
        }
        t.w = w;
        t.h = h;
        BindTexture(GL_TEXTURE_2D, t.color);
        TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::error("renderer: the offscreen frame of " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
        haveFrame = false;
    }
}

GLuint Renderer::Impl::textureFor(const Texture* t) {
    if (!t || t->width() == 0 || t->height() == 0) return whiteTexture;
    GpuTexture& g = textures[t->serial()];
    if (g.id && g.version == t->version()) return g.id;
    if (!g.id) GenTextures(1, &g.id);
    BindTexture(GL_TEXTURE_2D, g.id);
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    const GLint f = t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t->version();
    return g.id;
}

Font* Renderer::Impl::fontFor(const AssetRef<Font>& ref) {
    if (Font* f = ref.get()) return f;
    if (!defaultFontTried) {
        defaultFontTried = true;
        std::string error;
        defaultFont = world->assets().get<Font>(Font::kDefaultName, error);
        if (!defaultFont) Log::error("renderer: no default font: " + error);
    }
    return defaultFont;
}

const Renderer::Impl::TextEntry* Renderer::Impl::textTexture(uint64_t key, const std::string& s, Font* font, int pixelSize,
                                                             int wrap, int align) {
    TextEntry& e = texts[key];
    e.lastFrame = frame;
    if (e.tex && e.text == s && e.font == font && e.pixelSize == pixelSize && e.wrap == wrap && e.align == align) return &e;
    e.text = s;
    e.font = font;
    e.pixelSize = pixelSize;
    e.wrap = wrap;
    e.align = align;
    e.w = e.h = 0;
    TTF_Font* f = font ? font->atSize(pixelSize) : nullptr;
    if (!f || s.empty()) return &e;
    TTF_SetFontWrappedAlign(f, align);
    SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!surf) return &e;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surf);
    if (!rgba) return &e;
    if (!e.tex) GenTextures(1, &e.tex);
    BindTexture(GL_TEXTURE_2D, e.tex);
    PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows are packed at 4 bytes a pixel, so the surface pitch is the width's.
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.w = rgba->w;
    e.h = rgba->h;
    SDL_FreeSurface(rgba);
    return &e;
}

// ---- gathering -----------------------------------------------------------------

void Renderer::Impl::collect(GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& up : o.components()) {
        Component* c = up.get();
        if (!c->enabled()) continue;
        const std::type_info& t = typeid(*c);
        if (t == typeid(MeshRenderer)) {
            const auto* mr = static_cast<const MeshRenderer*>(c);
            const Mat4 m = o.transform().localToWorld();
            const Vec3 pos{m[3]};
            const MeshData& md = primitiveMesh(mr->mesh);
            const Vec3 lc = (md.boundsMin + md.boundsMax) * 0.5f, lh = (md.boundsMax - md.boundsMin) * 0.5f;
            const Vec3 center{m * Vec4(lc, 1)};
            const glm::mat3 m3{m};
            const Vec3 half = glm::abs(m3[0]) * lh.x + glm::abs(m3[1]) * lh.y + glm::abs(m3[2]) * lh.z;
            const size_t count = std::max<size_t>(mr->materialCount(), 1);
            for (size_t i = 0; i < count; ++i) {
                const Material* mat = mr->drawnMaterial(i);
                if (!mat && i > 0) continue;
                MeshItem it;
                std::memcpy(it.data.model, &m[0][0], sizeof it.data.model);
                const Color col = mat ? mat->color : Color::white();
                const Color em = mat ? mat->emissionColor : Color::black();
                it.data.color[0] = col.r, it.data.color[1] = col.g, it.data.color[2] = col.b, it.data.color[3] = col.a;
                it.data.emission[0] = em.r, it.data.emission[1] = em.g, it.data.emission[2] = em.b, it.data.emission[3] = 1;
                const Vec2 off = mat ? mat->mainTextureOffset : Vec2{0, 0}, sc = mat ? mat->mainTextureScale : Vec2{1, 1};
                it.data.uvST[0] = off.x, it.data.uvST[1] = off.y, it.data.uvST[2] = sc.x, it.data.uvST[3] = sc.y;
                it.texture = textureFor(mat ? mat->mainTexture : nullptr);
                it.primitive = static_cast<uint8_t>(mr->mesh);
                it.panel = i > 0 ? 1 : 0;
                it.unlit = mat && mat->unlit ? 1 : 0;
                it.variant = 0;
                it.center = center;
                it.half = half;
                it.key = 0;  // once its lights are known
                it.distance = 0;
                if (mat && mat->isTransparent()) {
                    it.distance = glm::dot(pos, pos);  // replaced by the camera distance later
                    blended.push_back(it);
                } else {
                    opaque.push_back(it);
                }
            }
        } else if (t == typeid(SpriteRenderer)) {
            sprites.push_back(static_cast<const SpriteRenderer*>(c));
        } else if (t == typeid(TextMesh)) {
            textMeshes.push_back(static_cast<const TextMesh*>(c));
        } else if (t == typeid(Light)) {
            lights.push_back(static_cast<const Light*>(c));
        }
    }
    for (const auto& ch : o.children()) collect(*ch);
}

// ---- drawing -------------------------------------------------------------------

void Renderer::Impl::render(World& w, int width, int height, const PixelRect* screen, int drawableW, int drawableH) {
    world = &w;
    ++frame;
    stats = {};
    uiScale = static_cast<float>(height) / static_cast<float>(std::max(1, w.screenHeight()));

    cameras.clear();
    w.findComponents<Camera>(cameras);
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
    // Filters read the whole frame back, so only they need it offscreen;
    // otherwise the frame is drawn where it is shown, one full copy fewer.
    const bool direct = screen && screenHasDepth && passes.empty();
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
        ensureTargets(width, height);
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
        for (PostPass p : passes) {
            runPost(p, current, 1 - current);
            current = 1 - current;
            ++stats.postPasses;
        }
    }
    BindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : targets[current].fbo);
    Viewport(ox, oy, width, height);
    drawUi();
    screenFrame = direct;
    screenShown = false;
    if (direct) {
        screenViewport = {ox, oy, width, height};
        haveFrame = false;  // what the offscreen frame holds is older
    } else {
        haveFrame = true;
    }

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

void Renderer::Impl::drawScene(Camera& cam) {
    opaque.clear();
    blended.clear();
    sprites.clear();
    textMeshes.clear();
    lights.clear();
    for (const auto& r : world->roots()) collect(*r);

    const Mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
    const Vec3 camPos = cam.transform().position();
    const Vec3 camFwd = cam.transform().forward();
    const RenderSettings& rs = RenderSettings::current(*world);

    const Light* sun = nullptr;
    for (const Light* l : lights)
        if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    gatherPointLights(camPos);
    fu.viewProj = viewProj;
    fu.lightDir = sun ? glm::normalize(sun->transform().forward()) : Vec3{0, -1, 0};
    fu.lightColor = sun ? toVec3(sun->color) * sun->intensity : Vec3{0, 0, 0};
    fu.ambient = toVec3(rs.ambientLight);
    fu.fogColor = toVec3(rs.fogColor);
    // exp(-(d k)^2) == exp2(-(d k sqrt(log2 e))^2)
    fu.fogScale = rs.fog ? rs.fogDensity * 1.2011224f : 0.0f;
    fu.cameraPos = camPos;
    fu.cameraFwd = camFwd;
    ActiveTexture(GL_TEXTURE0);

    Enable(GL_DEPTH_TEST);
    DepthFunc(GL_LEQUAL);
    Enable(GL_CULL_FACE);
    CullFace(GL_BACK);
    FrontFace(GL_CW);  // left-handed world: outward faces wind clockwise on screen
    Disable(GL_BLEND);
    DepthMask(GL_TRUE);
    // Near to far within each batch, so hidden pixels fail the depth test
    // before they are shaded (software GL pays for every shaded pixel).
    for (MeshItem& it : opaque) {
        const Vec3 p{it.data.model[12], it.data.model[13], it.data.model[14]};
        it.distance = glm::dot(p - camPos, camFwd);
        pickLights(it);
        // Program first, so a frame switches programs a handful of times.
        it.key = (static_cast<uint64_t>(it.variant) << 44) | (static_cast<uint64_t>(it.panel) << 40) |
                 (static_cast<uint64_t>(it.primitive) << 36) | it.texture;
    }
    std::sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
        return a.key != b.key ? a.key < b.key : a.distance < b.distance;
    });
    drawMeshItems(opaque, false);

    Enable(GL_BLEND);
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DepthMask(GL_FALSE);
    if (!blended.empty()) {
        for (MeshItem& it : blended) {
            const Vec3 p{it.data.model[12], it.data.model[13], it.data.model[14]};
            it.distance = glm::dot(p - camPos, camFwd);
            pickLights(it);
            it.key = (static_cast<uint64_t>(it.variant) << 44) | (static_cast<uint64_t>(it.panel) << 40) |
                     (static_cast<uint64_t>(it.primitive) << 36) | it.texture;
        }
        std::sort(blended.begin(), blended.end(), [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });
        drawMeshItems(blended, true);
    }
    Disable(GL_CULL_FACE);
    drawWorldSprites(viewProj, camPos, camFwd);
    DepthMask(GL_TRUE);
    Disable(GL_DEPTH_TEST);
    Disable(GL_BLEND);
}

void Renderer::Impl::gatherPointLights(const Vec3& camPos) {
    // With more lamps than the shader holds, those reaching nearest the camera win.
    lightOrder.clear();
    for (const Light* l : lights)
        if (l->type != LightType::Directional && l->range > 0 && l->intensity > 0)
            lightOrder.emplace_back(glm::length(l->transform().position() - camPos) - l->range, l);
    if (lightOrder.size() > static_cast<size_t>(kMaxFrameLights))
        std::partial_sort(lightOrder.begin(), lightOrder.begin() + kMaxFrameLights, lightOrder.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
    frameLightCount = static_cast<int>(std::min(lightOrder.size(), static_cast<size_t>(kMaxFrameLights)));
    for (int i = 0; i <= kMaxFrameLights; ++i) {
        float* pr = framePosInvRange + i * 4;
        float* c = frameColor + i * 3;
        if (i >= frameLightCount) {
            // Of no reach and no colour.
            pr[0] = pr[1] = pr[2] = 0;
            pr[3] = 1e6f;
            c[0] = c[1] = c[2] = 0;
            continue;
        }
        const Light* l = lightOrder[static_cast<size_t>(i)].second;
        const Vec3 p = l->transform().position();
        pr[0] = p.x, pr[1] = p.y, pr[2] = p.z, pr[3] = 1.0f / l->range;
        c[0] = l->color.r * l->intensity, c[1] = l->color.g * l->intensity, c[2] = l->color.b * l->intensity;
        frameLightSphere[i] = Vec4{p, l->range};
        frameLightPower[i] = std::max({c[0], c[1], c[2]});
    }
}

void Renderer::Impl::pickLights(MeshItem& it) const {
    // The strongest lights at the instance's nearest point to each.
    int best[kLightsPerInstance];
    float score[kLightsPerInstance];
    float nearest = 1e30f;  // of the lights that reach the instance
    int n = 0;
    if (!it.unlit)
        for (int i = 0; i < frameLightCount; ++i) {
            const Vec3 p{frameLightSphere[i]};
            const float range = frameLightSphere[i].w;
            const Vec3 q = glm::clamp(p, it.center - it.half, it.center + it.half);
            const float d = glm::length(p - q);
            if (d >= range) continue;
            nearest = std::min(nearest, d);
            const float a = 1.0f - d / range;
            const float sc = a * a * frameLightPower[i];
            int k = n < kLightsPerInstance ? n++ : kLightsPerInstance;
            if (k == kLightsPerInstance) {
                if (sc <= score[kLightsPerInstance - 1]) continue;
                k = kLightsPerInstance - 1;
            }
            for (; k > 0 && score[k - 1] < sc; --k) {
                best[k] = best[k - 1];
                score[k] = score[k - 1];
            }
            best[k] = i;
            score[k] = sc;
        }
    for (int k = 0; k < kLightsPerInstance; ++k) it.data.lights[k] = static_cast<float>(k < n ? best[k] : kMaxFrameLights);
    const float size = std::max({it.half.x, it.half.y, it.half.z});
    if (it.unlit) it.variant = kUnlitVariant;
    else if (n > 0 && size <= kVertexLitHalfSize && nearest >= 2 * size) it.variant = kVertexLitVariant;
    else it.variant = static_cast<uint8_t>(n);
}

void Renderer::Impl::useLit(int variant) {
    LitProgram& p = lit[variant];
    UseProgram(p.id);
    if (p.frameSet == frame) return;
    p.frameSet = frame;
    UniformMatrix4fv(p.viewProj, 1, GL_FALSE, &fu.viewProj[0][0]);
    Uniform1i(p.tex, 0);
    Uniform3f(p.cameraPos, fu.cameraPos.x, fu.cameraPos.y, fu.cameraPos.z);
    Uniform3f(p.cameraFwd, fu.cameraFwd.x, fu.cameraFwd.y, fu.cameraFwd.z);
    Uniform1f(p.fogScale, fu.fogScale);
    Uniform3f(p.fogColor, fu.fogColor.x, fu.fogColor.y, fu.fogColor.z);
    if (variant == kUnlitVariant) return;
    Uniform3f(p.lightDir, fu.lightDir.x, fu.lightDir.y, fu.lightDir.z);
    Uniform3f(p.lightColor, fu.lightColor.x, fu.lightColor.y, fu.lightColor.z);
    Uniform3f(p.ambient, fu.ambient.x, fu.ambient.y, fu.ambient.z);
    if (variant > 0) {
        Uniform4fv(p.pointPosInvRange, kMaxFrameLights + 1, framePosInvRange);
        Uniform3fv(p.pointColor, kMaxFrameLights + 1, frameColor);
    }
}

void Renderer::Impl::drawMeshItems(const std::vector<MeshItem>& items, bool sorted) {
    if (items.empty()) return;
    instances.clear();
    for (const MeshItem& it : items) instances.push_back(it.data);
    BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t bytes = instances.size() * sizeof(InstanceData);
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);  // orphan
    }
    BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    int variantNow = -1;
    size_t i = 0;
    while (i < items.size()) {
        size_t j = i + 1;
        // Blended items keep their back-to-front order, so only neighbours merge.
        while (j < items.size() && items[j].key == items[i].key) ++j;
        (void)sorted;
        const MeshItem& first = items[i];
        const GpuMesh& g = meshes[first.panel][first.primitive];
        BindVertexArray(g.vao);
        const size_t base = i * sizeof(InstanceData);
        for (GLuint a = 0; a < 4; ++a)
            VertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + a * 16));
        VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
        VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + offsetof(InstanceData, uvST)));
        VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + offsetof(InstanceData, lights)));
        if (variantNow != first.variant) {
            variantNow = first.variant;
            useLit(variantNow);
        }
        BindTexture(GL_TEXTURE_2D, first.texture);
        DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        stats.meshInstances += static_cast<int>(j - i);
        i = j;
    }
    BindVertexArray(0);
}

void Renderer::Impl::drawWorldSprites(const Mat4& viewProj, const Vec3& camPos, const Vec3& camFwd) {
    if (sprites.empty() && textMeshes.empty()) return;
    worldOrder.clear();
    for (size_t i = 0; i < sprites.size(); ++i)
        worldOrder.emplace_back(glm::dot(sprites[i]->transform().position() - camPos, camFwd) - static_cast<float>(sprites[i]->sortingOrder) * 1e-3f,
                                static_cast<int>(i));
    for (size_t i = 0; i < textMeshes.size(); ++i)
        worldOrder.emplace_back(glm::dot(textMeshes[i]->transform().position() - camPos, camFwd),
                                static_cast<int>(sprites.size() + i));
    // Ties keep their order through the index, without a stable sort's buffer.
    std::sort(worldOrder.begin(), worldOrder.end(),
              [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    UseProgram(spriteProgram);
    Uniform1i(spr.tex, 0);
    UniformMatrix4fv(spr.matrix, 1, GL_FALSE, &viewProj[0][0]);
    batchMatrix = viewProj;
    for (const auto& [dist, idx] : worldOrder) {
        if (idx < static_cast<int>(sprites.size())) {
            const SpriteRenderer& s = *sprites[static_cast<size_t>(idx)];
            if (s.color.a <= 0) continue;
            const Sprite* sp = s.sprite.get();
            const Vec2 size = s.drawnSize();
            const Vec2 pivot = sp ? sp->pivot : Vec2{0.5f, 0.5f};
            const Mat4 m = s.transform().localToWorld();
            setBatch(textureFor(sp ? sp->texture : nullptr), viewProj);
            Vec4 uv = sp ? sp->uvRect() : Vec4{0, 0, 1, 1};
            if (s.flipX) std::swap(uv.x, uv.z);
            if (s.flipY) std::swap(uv.y, uv.w);
            const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
            if (s.drawMode == SpriteDrawMode::Sliced && sp && sp->border != Vec4{0, 0, 0, 0} && sp->texture) {
                const float tw = static_cast<float>(sp->texture->width()), th = static_cast<float>(sp->texture->height());
                sliced2d(m, x0, y0, x0 + size.x, y0 + size.y, uv,
                         {sp->border.x / tw, sp->border.y / th, sp->border.z / tw, sp->border.w / th},
                         sp->border / sp->pixelsPerUnit, true, s.color);
            } else {
                // Seen from -Z the sprite's +X is on the viewer's right.
                rect2d(m, x0, y0, x0 + size.x, y0 + size.y, uv.x, uv.y, uv.z, uv.w, s.color);
            }
        } else {
            const TextMesh& t = *textMeshes[static_cast<size_t>(idx) - sprites.size()];
            if (t.text.empty() || t.color.a <= 0) continue;
            Font* font = fontFor(t.font);
            const int col = static_cast<int>(t.anchor) % 3;
            const int align = col == 0 ? TTF_WRAPPED_ALIGN_LEFT : col == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT;
            const TextEntry* e = textTexture(handleKey(t), t.text, font, std::clamp(t.fontSize, 4, 256), 0, align);
            if (!e || !e->tex || e->h == 0) continue;
            TTF_Font* f = font->atSize(std::clamp(t.fontSize, 4, 256));
            const float lineSkip = f ? static_cast<float>(std::max(1, TTF_FontLineSkip(f))) : static_cast<float>(e->h);
            const float k = t.characterSize / lineSkip;
            const float w = static_cast<float>(e->w) * k, h = static_cast<float>(e->h) * k;
            const int row = static_cast<int>(t.anchor) / 3;
            const float x0 = col == 0 ? 0 : col == 1 ? -w * 0.5f : -w;
            const float y0 = row == 0 ? -h : row == 1 ? -h * 0.5f : 0;
            setBatch(e->tex, viewProj);
            rect2d(t.transform().localToWorld(), x0, y0, x0 + w, y0 + h, 0, 1, 1, 0, t.color);
        }
    }
    flush();
}

void Renderer::Impl::runPost(PostPass pass, int src, int dst) {
    const Target& s = targets[src];
    const Target& d = targets[dst];
    BindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    Viewport(0, 0, d.w, d.h);
    Disable(GL_DEPTH_TEST);
    Disable(GL_BLEND);
    Disable(GL_CULL_FACE);
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, s.color);
    Camera* cam = nullptr;
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) cam = c;
    if (pass == PostPass::LedTv) {
        const LedTvFilter* f = cam ? cam->gameObject().getComponent<LedTvFilter>() : nullptr;
        const LedTvFilter defaults;
        const LedTvFilter& p = f ? *f : defaults;
        UseProgram(ledProgram);
        Uniform1i(led.src, 0);
        Uniform2f(led.res, static_cast<float>(s.w), static_cast<float>(s.h));
        Uniform1f(led.cell, std::max(1.0f, p.cellSize * uiScale));
        Uniform1f(led.gap, std::clamp(p.gap, 0.0f, 0.9f));
        Uniform1f(led.bright, p.brightness);
        Uniform1f(led.scan, std::clamp(p.scanlineStrength, 0.0f, 1.0f));
    } else {
        const NightVisionFilter* f = cam ? cam->gameObject().getComponent<NightVisionFilter>() : nullptr;
        const NightVisionFilter defaults;
        const NightVisionFilter& p = f ? *f : defaults;
        UseProgram(nightProgram);
        Uniform1i(night.src, 0);
        Uniform2f(night.res, static_cast<float>(s.w), static_cast<float>(s.h));
        Uniform3f(night.tint, p.tint.r, p.tint.g, p.tint.b);
        Uniform1f(night.gain, p.gain);
        Uniform1f(night.noise, p.noise);
        Uniform1f(night.vignette, std::clamp(p.vignette, 0.0f, 1.0f));
        Uniform1f(night.time, static_cast<float>(world->time().time));
    }
    BindVertexArray(emptyVao);
    DrawArrays(GL_TRIANGLES, 0, 3);
    BindVertexArray(0);
    ++stats.drawCalls;
}

// ---- sprite batch --------------------------------------------------------------

void Renderer::Impl::setBatch(GLuint tex, const Mat4& m) {
    if (tex == batchTexture && m == batchMatrix) return;
    flush();
    batchTexture = tex;
    if (m != batchMatrix) {
        batchMatrix = m;
        UniformMatrix4fv(spr.matrix, 1, GL_FALSE, &m[0][0]);
    }
}

void Renderer::Impl::tri(const Vec3& a, const Vec2& ua, const Vec3& b, const Vec2& ub, const Vec3& c, const Vec2& uc,
                         const Color& col) {
    verts.push_back({a.x, a.y, a.z, ua.x, ua.y, col.r, col.g, col.b, col.a});
    verts.push_back({b.x, b.y, b.z, ub.x, ub.y, col.r, col.g, col.b, col.a});
    verts.push_back({c.x, c.y, c.z, uc.x, uc.y, col.r, col.g, col.b, col.a});
}

void Renderer::Impl::quad(const Vec3& bl, const Vec3& br, const Vec3& tr, const Vec3& tl, const Vec4& uv, const Color& col) {
    tri(bl, {uv.x, uv.y}, br, {uv.z, uv.y}, tr, {uv.z, uv.w}, col);
    tri(bl, {uv.x, uv.y}, tr, {uv.z, uv.w}, tl, {uv.x, uv.w}, col);
}

void Renderer::Impl::flush() {
    if (verts.empty()) return;
    BindVertexArray(spriteVao);
    BindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    const size_t bytes = verts.size() * sizeof(SpriteVertex);
    if (bytes > spriteCapacity) spriteCapacity = std::max(bytes, spriteCapacity * 2);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity), nullptr, GL_STREAM_DRAW);
    BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, batchTexture ? batchTexture : whiteTexture);
    DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    ++stats.drawCalls;
    stats.uiTriangles += static_cast<int>(verts.size() / 3);
    verts.clear();
    BindVertexArray(0);
}

void Renderer::Impl::rect2d(const Mat4& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                            const Color& c) {
    auto p = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    quad(p(x0, y0), p(x1, y0), p(x1, y1), p(x0, y1), {u0, v0, u1, v1}, c);
}

void Renderer::Impl::sliced2d(const Mat4& m, float x0, float y0, float x1, float y1, const Vec4& uv, const Vec4& borderUv,
                              Vec4 border, bool fillCenter, const Color& c) {
    // Borders wider than the rectangle shrink in proportion.
    const float w = x1 - x0, h = y1 - y0;
    if (border.x + border.z > w && border.x + border.z > 0) {
        const float k = w / (border.x + border.z);
        border.x *= k;
        border.z *= k;
    }
    if (border.y + border.w > h && border.y + border.w > 0) {
        const float k = h / (border.y + border.w);
        border.y *= k;
        border.w *= k;
    }
    const float xs[4] = {x0, x0 + border.x, x1 - border.z, x1};
    const float ys[4] = {y0, y0 + border.y, y1 - border.w, y1};
    const float us[4] = {uv.x, uv.x + borderUv.x, uv.z - borderUv.z, uv.z};
    const float vs[4] = {uv.y, uv.y + borderUv.y, uv.w - borderUv.w, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            rect2d(m, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
        }
}

// ---- UI ------------------------------------------------------------------------

void Renderer::Impl::drawUi() {
    canvasesInDrawOrder(*world, canvases);
    if (canvases.empty()) return;
    // Canvases filmed by a camera sit behind the overlays.
    // (By hand: the library's stable partition takes a heap buffer every frame.)
    ordered.clear();
    for (Canvas* c : canvases)
        if (c->renderMode != RenderMode::ScreenSpaceOverlay) ordered.push_back(c);
    for (Canvas* c : canvases)
        if (c->renderMode == RenderMode::ScreenSpaceOverlay) ordered.push_back(c);
    canvases.swap(ordered);
    Disable(GL_DEPTH_TEST);
    Disable(GL_CULL_FACE);
    Enable(GL_BLEND);
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    UseProgram(spriteProgram);
    Uniform1i(spr.tex, 0);
    const float sw = static_cast<float>(world->screenWidth()), sh = static_cast<float>(world->screenHeight());
    // Reference pixels, origin bottom left, onto the frame.
    Mat4 ortho{1};
    ortho[0][0] = 2 / sw;
    ortho[1][1] = 2 / sh;
    ortho[3][0] = -1;
    ortho[3][1] = -1;
    batchMatrix = ortho;
    batchTexture = 0;
    UniformMatrix4fv(spr.matrix, 1, GL_FALSE, &ortho[0][0]);
    for (Canvas* c : canvases) {
        graphics.clear();
        graphicsInDrawOrder(*c, graphics);
        for (Graphic* g : graphics) {
            if (!g->rectTransform()) continue;
            if (const auto* im = dynamic_cast<const Image*>(g)) drawImage(*im);
            else if (const auto* tx = dynamic_cast<const Text*>(g)) drawText(*tx);
        }
    }
    flush();
    Disable(GL_BLEND);
}

namespace {

// Where a ray from `c` inside (or on the edge of) `r` leaves it.
Vec2 rayToEdge(const Rect& r, Vec2 c, float angleDeg) {
    const float a = glm::radians(angleDeg);
    const Vec2 d{std::cos(a), std::sin(a)};
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    if (t > 1e29f) t = 0;
    return c + d * std::max(t, 0.0f);
}

}  // namespace

void Renderer::Impl::drawImage(const Image& im) {
    const Color col = im.drawColor();
    if (col.a <= 0) return;
    Rect r = im.rectTransform()->screenRect();
    if (r.width <= 0 || r.height <= 0) return;
    const Sprite* sp = im.spriteAsset();
    const GLuint tex = textureFor(sp ? sp->texture : nullptr);
    const Vec4 uv = sp ? sp->uvRect() : Vec4{0, 0, 1, 1};
    if (im.preserveAspect && sp && sp->rect.z > 0 && sp->rect.w > 0 && im.type != ImageType::Sliced) {
        const float aspect = sp->rect.z / sp->rect.w;
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    setBatch(tex, batchMatrix);
    const Mat4 id{1};
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    if (im.type == ImageType::Sliced && sp && sp->texture && sp->border != Vec4{0, 0, 0, 0}) {
        const float tw = static_cast<float>(sp->texture->width()), th = static_cast<float>(sp->texture->height());
        sliced2d(id, x0, y0, x1, y1, uv, {sp->border.x / tw, sp->border.y / th, sp->border.z / tw, sp->border.w / th},
                 sp->border, im.fillCenter, col);
        return;
    }
    if (im.type != ImageType::Filled) {
        rect2d(id, x0, y0, x1, y1, uv.x, uv.y, uv.z, uv.w, col);
        return;
    }
    const float f = std::clamp(im.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    auto uvAt = [&](Vec2 p) {
        return Vec2{uv.x + (uv.z - uv.x) * (p.x - x0) / r.width, uv.y + (uv.w - uv.y) * (p.y - y0) / r.height};
    };
    if (im.fillMethod == FillMethod::Horizontal || im.fillMethod == FillMethod::Vertical) {
        float a0 = x0, a1 = x1, b0 = y0, b1 = y1;
        if (im.fillMethod == FillMethod::Horizontal) {
            if (im.fillOrigin == 1) a0 = x1 - r.width * f;
            else a1 = x0 + r.width * f;
        } else {
            if (im.fillOrigin == 1) b0 = y1 - r.height * f;
            else b1 = y0 + r.height * f;
        }
        const Vec2 ua = uvAt({a0, b0}), ub = uvAt({a1, b1});
        rect2d(id, a0, b0, a1, b1, ua.x, ua.y, ub.x, ub.y, col);
        return;
    }
    // Radial fills: a fan from the centre of the sweep out to the rectangle's
    // edge, with a vertex at every corner the sweep passes.
    Vec2 c;
    float start = 0, range = 360;
    const int o = ((im.fillOrigin % 4) + 4) % 4;
    if (im.fillMethod == FillMethod::Radial360) {
        c = r.center();
        static const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        start = starts[o];
    } else if (im.fillMethod == FillMethod::Radial180) {
        range = 180;
        static const Vec2 edge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
        static const float starts[4] = {180, 90, 0, -90};
        c = {x0 + edge[o].x * r.width, y0 + edge[o].y * r.height};
        start = starts[o];
    } else {
        range = 90;
        static const Vec2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom left, top left, top right, bottom right
        static const float starts[4] = {90, 0, -90, 180};
        c = {x0 + corner[o].x * r.width, y0 + corner[o].y * r.height};
        start = starts[o];
    }
    const float sign = im.fillClockwise ? -1.0f : 1.0f;
    if (!im.fillClockwise && range < 360) start -= range;  // counter-clockwise sweeps from the other end
    const float sweep = range * f;
    float steps[8];
    int n = 0;
    steps[n++] = 0;
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const Vec2& k : corners) {
        const Vec2 d = k - c;
        if (glm::dot(d, d) < 1e-6f) continue;
        float ang = glm::degrees(std::atan2(d.y, d.x));
        float along = std::fmod((ang - start) * sign + 720.0f, 360.0f);
        if (along > 1e-3f && along < sweep - 1e-3f) steps[n++] = along;
    }
    steps[n++] = sweep;
    for (int i = 1; i < n; ++i)  // a handful of values: insertion sort
        for (int j = i; j > 0 && steps[j - 1] > steps[j]; --j) std::swap(steps[j - 1], steps[j]);
    const Vec3 cc{c, 0};
    const Vec2 uc = uvAt(c);
    for (int i = 0; i + 1 < n; ++i) {
        const Vec2 p0 = rayToEdge(r, c, start + sign * steps[i]);
        const Vec2 p1 = rayToEdge(r, c, start + sign * steps[i + 1]);
        tri(cc, uc, Vec3{p0, 0}, uvAt(p0), Vec3{p1, 0}, uvAt(p1), col);
    }
}

void Renderer::Impl::drawText(const Text& t) {
    const Color col = t.drawColor();
    if (t.text.empty() || col.a <= 0) return;
    const Rect r = t.rectTransform()->screenRect();
    Font* font = fontFor(t.font);
    if (!font) return;
    const int col3 = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
    const int align = col3 == 0 ? TTF_WRAPPED_ALIGN_LEFT : col3 == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT;
    // Drawn at the frame's own pixel size so letters stay sharp at any window size.
    const int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(t.fontSize) * uiScale)), 4, 512);
    const int wrap = t.wrap ? std::max(1, static_cast<int>(std::lround(r.width * uiScale))) : 0;
    const TextEntry* e = textTexture(handleKey(t), t.text, font, px, wrap, align);
    if (!e || !e->tex || e->w == 0) return;
    const float w = static_cast<float>(e->w) / uiScale, h = static_cast<float>(e->h) / uiScale;
    float x = col3 == 0 ? r.x : col3 == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
    // Whole frame pixels, so glyphs are not resampled.
    x = std::round(x * uiScale) / uiScale;
    y = std::round(y * uiScale) / uiScale;
    setBatch(e->tex, batchMatrix);
    rect2d(Mat4{1}, x, y, x + w, y + h, 0, 1, 1, 0, col);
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

const RenderStats& Renderer::stats() const { return impl_->stats; }

}  // namespace eng
