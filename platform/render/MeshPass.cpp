#include "platform/render/RendererImpl.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include <glm/gtc/type_ptr.hpp>
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace eng {

using namespace gl;
using namespace rendering;

namespace {

// The six planes of a view volume, from the rows of its GL clip matrix, each
// pointing inwards.
struct ViewPlanes {
    glm::vec4 p[6];
    explicit ViewPlanes(const Mat4& vp) {
        int k = 0;
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {1.0f, -1.0f})
                p[k++] = {vp[0][3] + side * vp[0][axis], vp[1][3] + side * vp[1][axis], vp[2][3] + side * vp[2][axis],
                          vp[3][3] + side * vp[3][axis]};
    }
    // False only for a box wholly outside one plane.
    bool mayShow(const Vec3& center, const Vec3& half) const {
        for (const glm::vec4& q : p) {
            const Vec3 n{q};
            if (glm::dot(n, center) + q.w < -glm::dot(glm::abs(n), half)) return false;
        }
        return true;
    }
};

}  // namespace

// ---- gathering -----------------------------------------------------------------

void Renderer::Impl::collect(GameObject& o, int canvas) {
    if (!o.activeInHierarchy()) return;
    bool opensCanvas = false;
    if (canvas == kNoCanvas)
        for (const auto& up : o.components()) {
            const Component& comp = *up;
            if (typeid(comp) == typeid(Canvas)) {
                canvas = kCanvasOff;
                if (up->enabled()) {
                    opensCanvas = true;
                    canvas = static_cast<int>(canvases.size());
                    const auto first = static_cast<uint32_t>(graphics.size());
                    canvases.push_back({static_cast<Canvas*>(up.get()), first, first});
                }
                break;
            }
        }
    for (const auto& up : o.components()) {
        Component* c = up.get();
        const std::type_info& t = typeid(*c);
        // Every camera of an active object, as the main camera's search has it.
        if (t == typeid(Camera)) cameras.push_back(static_cast<Camera*>(c));
        if (!c->enabled()) continue;
        if (canvas >= 0 && (t == typeid(Image) || t == typeid(Text))) {
            graphics.push_back(static_cast<Graphic*>(c));
        } else if (t == typeid(MeshRenderer)) {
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
                if (i > 0) it.mesh = static_cast<uint16_t>(kPrimitiveCount + static_cast<int>(mr->mesh));
                else if (mr->mesh == PrimitiveType::Box) it.mesh = tiledBoxFor(m);
                else it.mesh = static_cast<uint16_t>(mr->mesh);
                it.tiled = it.mesh >= kBuiltInMeshes ? 1 : 0;
                it.faces = kFaces;
                it.lamps = 0xffff;
                it.unlit = mat && mat->unlit ? 1 : 0;
                it.variant = 0;
                it.center = center;
                it.half = half;
                it.key = 0;  // once its lights are known
                it.order = 0;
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
    for (const auto& ch : o.children()) collect(*ch, canvas);
    if (opensCanvas) canvases[static_cast<size_t>(canvas)].end = static_cast<uint32_t>(graphics.size());
}

// ---- drawing -------------------------------------------------------------------

void Renderer::Impl::chooseTiles(MeshItem& it, const Vec3& camPos, float pixelsPerUnit) {
    // A box's tiles are there only for lamps lit at their corners. One lit
    // wholly per pixel, or unlit, looks the same drawn as one quad a face,
    // and every tile edge it drops is a row of pixel blocks software GL no
    // longer shades twice. Lit by the sun and ambient light alone, it is lit
    // per pixel too: flat faces take the same light everywhere, and the fog
    // taken per pixel is what the corners only came near.
    bool perPixel = it.variant <= kLightsPerInstance || it.variant == kUnlitVariant;
    if (it.variant == kVertexLitVariant && it.data.lights[0] >= static_cast<float>(kMaxFrameLights)) {
        it.variant = 0;
        perPixel = true;
    }
    if (perPixel) {
        it.mesh = static_cast<uint16_t>(PrimitiveType::Box);
        it.tiled = 0;
        return;
    }
    const Mat4 model = glm::make_mat4(it.data.model);
    // Light taken at the corners bends over about the distance of its
    // lamp: tiles of half that follow it as closely as the finest do for
    // the nearest lamps lit there. Tiles far off are small on screen,
    // where what little the light strays between corners does not show.
    const int lampsPerPixel = it.variant >= kSplitLitVariant ? it.variant - kSplitLitVariant + 1 : 0;
    float nearestLamp = 1e30f;
    for (int k = lampsPerPixel; k < kLightsPerInstance; ++k) {
        const int l = static_cast<int>(it.data.lights[k]);
        if (l >= frameLightCount) continue;
        const Vec3 p{frameLightSphere[l]};
        nearestLamp = std::min(nearestLamp, glm::length(p - glm::clamp(p, it.center - it.half, it.center + it.half)));
    }
    const float nearest = glm::length(glm::clamp(camPos, it.center - it.half, it.center + it.half) - camPos);
    const float allowed = std::max(nearestLamp * 0.5f, kMinTilePixels * std::max(nearest, 1e-3f) / pixelsPerUnit);
    float tile = kBoxTileSize;
    while (tile * 2 <= allowed && tile < kBoxTileSize * 8) tile *= 2;
    if (tile > kBoxTileSize) it.mesh = tiledBoxFor(model, tile);
    if (it.mesh < kBuiltInMeshes) it.tiled = 0;  // its faces are known from picking its lamps
}

void Renderer::Impl::lampsOnSeenFaces(MeshItem& it, const Vec3& camPos) {
    it.lamps = 0xffff;
    if (!it.tiled && it.mesh != static_cast<uint16_t>(PrimitiveType::Box)) return;
    const Mat4 model = glm::make_mat4(it.data.model);
    if (glm::determinant(glm::mat3(model)) <= 0) return;  // mirrored: every face, every lamp
    const Mat4 toBox = glm::inverse(model);
    it.faces = facesToward(Vec3{toBox * Vec4(camPos, 1)});
    if (it.unlit) return;
    // A lamp behind the plane of every face the camera sees adds nothing
    // to any pixel of them (a face's light falls to none at its plane). A
    // map's big walls, floors and ceilings each reach the lamps of the
    // rooms on both sides, and lamps lit per pixel are most of the cost of
    // a pixel.
    uint16_t lamps = 0;
    for (int i = 0; i < frameLightCount; ++i)
        if (facesToward(Vec3{toBox * Vec4(Vec3{frameLightSphere[i]}, 1)}) & it.faces)
            lamps = static_cast<uint16_t>(lamps | 1u << i);
    it.lamps = lamps;
}

void Renderer::Impl::drawScene(Camera& cam) {
    const Mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
    const Vec3 camPos = cam.transform().position();
    const Vec3 camFwd = cam.transform().forward();
    const RenderSettings& rs = RenderSettings::current(*world);

    const Light* sun = nullptr;
    for (const Light* l : lights)
        if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    gatherPointLights(camPos, viewProj);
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
    // Software GL shades every vertex it is given before it clips: what lies
    // wholly outside the view (most of a map at any moment) is not sent.
    const ViewPlanes view(viewProj);
    std::erase_if(opaque, [&](const MeshItem& it) { return !view.mayShow(it.center, it.half); });
    std::erase_if(blended, [&](const MeshItem& it) { return !view.mayShow(it.center, it.half); });
    // Pixels on screen per unit of size at unit distance, for the round shapes' detail.
    const float pixelsPerUnit = cam.projectionMatrix()[1][1] * 0.5f * static_cast<float>(frameHeight);
    auto detail = [&](MeshItem& it, float distance) {
        float radius = std::max({it.half.x, it.half.y, it.half.z});
        if (it.mesh == static_cast<uint16_t>(PrimitiveType::Cylinder)) {
            // Its facets go round its axis: a long thin rod is as coarse as its girth.
            radius = 0.5f * std::max(glm::length(Vec3{it.data.model[0], it.data.model[1], it.data.model[2]}),
                                     glm::length(Vec3{it.data.model[8], it.data.model[9], it.data.model[10]}));
        }
        it.mesh = roundMeshFor(it.mesh, radius * pixelsPerUnit / std::max(distance, 1e-3f));
    };
    for (size_t i = 0; i < opaque.size(); ++i) {
        MeshItem& it = opaque[i];
        const Vec3 q = glm::clamp(camPos, it.center - it.half, it.center + it.half);
        it.distance = glm::length(q - camPos);
        it.order = static_cast<uint32_t>(i);
        detail(it, glm::length(it.center - camPos));
        lampsOnSeenFaces(it, camPos);
        pickLights(it);
        if (it.tiled) chooseTiles(it, camPos, pixelsPerUnit);
        it.key = (static_cast<uint64_t>(it.variant) << 48) | (static_cast<uint64_t>(it.mesh) << 32) | it.texture;
    }
    // Everything sharing mesh, texture and program goes in one draw: software
    // GL's cost per draw (its state checks, the vertex stage set up anew) is
    // a third of its time on the main thread at a map's few hundred items.
    // Near to far within each draw and draws by their nearest item, by the
    // nearest point of each item's bounds, so the walls and floors round the
    // camera still go first and most of what they hide fails the depth test
    // before it is shaded.
    std::sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    runs.clear();
    for (size_t i = 0; i < opaque.size(); ++i)
        if (i == 0 || opaque[i].key != opaque[i - 1].key) runs.push_back({opaque[i].distance, static_cast<uint32_t>(i), 0});
    for (size_t r = 0; r < runs.size(); ++r)
        runs[r].count = (r + 1 < runs.size() ? runs[r + 1].first : static_cast<uint32_t>(opaque.size())) - runs[r].first;
    std::sort(runs.begin(), runs.end(), [](const DrawRun& a, const DrawRun& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.first < b.first;
    });
    drawMeshItems(opaque);

    Enable(GL_BLEND);
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DepthMask(GL_FALSE);
    if (!blended.empty()) {
        for (MeshItem& it : blended) {
            const Vec3 p{it.data.model[12], it.data.model[13], it.data.model[14]};
            it.distance = glm::dot(p - camPos, camFwd);
            detail(it, glm::length(it.center - camPos));
            lampsOnSeenFaces(it, camPos);
            pickLights(it);
            if (it.tiled) chooseTiles(it, camPos, pixelsPerUnit);
            it.key = (static_cast<uint64_t>(it.variant) << 48) | (static_cast<uint64_t>(it.mesh) << 32) | it.texture;
        }
        std::sort(blended.begin(), blended.end(), [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });
        // Blended items keep their back-to-front order, so only neighbours merge.
        runs.clear();
        for (size_t i = 0; i < blended.size(); ++i) {
            if (i == 0 || blended[i].key != blended[i - 1].key) runs.push_back({0, static_cast<uint32_t>(i), 0});
            ++runs.back().count;
        }
        drawMeshItems(blended);
    }
    Disable(GL_CULL_FACE);
    drawWorldSprites(viewProj, camPos, camFwd);
    DepthMask(GL_TRUE);
    Disable(GL_DEPTH_TEST);
    Disable(GL_BLEND);
}

void Renderer::Impl::drawMeshItems(const std::vector<MeshItem>& items) {
    if (items.empty()) return;
    instances.clear();
    for (const MeshItem& it : items) instances.push_back(it.data);
    BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t start = stream(instanceStream, instances.data(), instances.size() * sizeof(InstanceData));
    int variantNow = -1;
    for (const DrawRun& run : runs) {
        const MeshItem& first = items[run.first];
        GpuMesh& g = meshes[first.mesh];
        BindVertexArray(g.vao);
        // Instances drawn together share the faces any of them may see.
        GLsizei indexCount = g.indexCount;
        if (first.tiled) {
            uint8_t faces = 0;
            for (uint32_t i = run.first; i < run.first + run.count; ++i) faces |= items[i].faces;
            indexCount = bindFaces(g, faces);
        }
        const size_t base = start + run.first * sizeof(InstanceData);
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
        stats.meshInstances += static_cast<int>(run.count);
        if (indexCount == 0) continue;  // the camera inside a box sees none of its faces
        DrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(run.count));
        stats.triangles += indexCount / 3 * static_cast<int>(run.count);
        if (first.tiled) stats.tiledTriangles += indexCount / 3 * static_cast<int>(run.count);
        queued(static_cast<size_t>(indexCount / 3) * run.count);
        ++stats.drawCalls;
    }
    BindVertexArray(0);
}

}  // namespace eng
