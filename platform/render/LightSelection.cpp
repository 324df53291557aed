#include "platform/render/RendererImpl.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include "platform/render/Light.h"
#include "platform/Transform.h"

namespace eng {

using namespace gl;
using namespace rendering;

namespace {

// Whether a sphere reaches into the view volume of `viewProj` (GL clip
// space): a lamp whose reach lies wholly outside lights no pixel on screen.
bool sphereInView(const Mat4& viewProj, const Vec3& c, float radius) {
    const glm::vec4 p{c, 1};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f}) {
            // The plane w + side * clip[axis] >= 0, from the matrix's rows.
            const glm::vec4 plane{viewProj[0][3] + side * viewProj[0][axis], viewProj[1][3] + side * viewProj[1][axis],
                                  viewProj[2][3] + side * viewProj[2][axis], viewProj[3][3] + side * viewProj[3][axis]};
            const float len = glm::length(Vec3{plane});
            if (len <= 0) continue;
            if (glm::dot(plane, p) < -radius * len) return false;
        }
    return true;
}

}  // namespace

void Renderer::Impl::gatherPointLights(const Vec3& camPos, const Mat4& viewProj) {
    // Lamps out of view take no place from those in it; with more lamps in
    // view than the shader holds, those reaching nearest the camera win.
    frameCameraPos = camPos;
    lightOrder.clear();
    for (const Light* l : lights)
        if (l->type != LightType::Directional && l->range > 0 && l->intensity > 0 &&
            sphereInView(viewProj, l->transform().position(), l->range))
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
    // The strongest lights at the instance's nearest point to each, and the
    // most each can add to any of its pixels.
    int best[kLightsPerInstance];
    float score[kLightsPerInstance], dist[kLightsPerInstance], most[kLightsPerInstance];
    float nearest = 1e30f;  // of the lights that reach the instance
    int n = 0;
    // A box's face takes a lamp's light at an angle no steeper than the
    // lamp's height over its plane allows.
    bool box = !it.unlit && (it.tiled || it.mesh == static_cast<uint16_t>(PrimitiveType::Box));
    Mat4 toLocal{1};
    Vec3 camLocal{0}, scale{1};
    if (box) {
        const Mat4 model = glm::make_mat4(it.data.model);
        box = glm::determinant(glm::mat3(model)) > 0;  // mirrored: as any other shape
        toLocal = glm::inverse(model);
        camLocal = Vec3{toLocal * Vec4(frameCameraPos, 1)};
        scale = {glm::length(Vec3{model[0]}), glm::length(Vec3{model[1]}), glm::length(Vec3{model[2]})};
    }
    if (!it.unlit)
        for (int i = 0; i < frameLightCount; ++i) {
            const Vec3 p{frameLightSphere[i]};
            const float range = frameLightSphere[i].w;
            const Vec3 q = glm::clamp(p, it.center - it.half, it.center + it.half);
            const float d = glm::length(p - q);
            if (d >= range) continue;
            const float a = 1.0f - d / range;
            const float sc = a * a * frameLightPower[i];
            float adds = sc;
            if (box) {
                // The same slack as the faces drawn: one seen edge on still counts.
                constexpr float kSlack = 1e-3f;
                const Vec3 l{toLocal * Vec4(p, 1)};
                float height = 0;  // over the planes of the faces the camera may see
                for (int ax = 0; ax < 3; ++ax) {
                    if (camLocal[ax] > 0.5f - kSlack) height = std::max(height, (l[ax] - 0.5f) * scale[ax]);
                    if (camLocal[ax] < -0.5f + kSlack) height = std::max(height, (-0.5f - l[ax]) * scale[ax]);
                }
                // Every point of such a face is at least d away, so the light
                // meets it at a cosine of at most height / d.
                if (d > height) adds *= height / d;
            }
            if ((it.lamps >> i & 1u) && adds >= kFaintLamp) nearest = std::min(nearest, d);
            int k = n < kLightsPerInstance ? n++ : kLightsPerInstance;
            if (k == kLightsPerInstance) {
                if (sc <= score[kLightsPerInstance - 1]) continue;
                k = kLightsPerInstance - 1;
            }
            for (; k > 0 && score[k - 1] < sc; --k) {
                best[k] = best[k - 1];
                score[k] = score[k - 1];
                dist[k] = dist[k - 1];
                most[k] = most[k - 1];
            }
            best[k] = i;
            score[k] = sc;
            dist[k] = d;
            most[k] = adds;
        }
    // A lamp behind the plane of every face seen, or one that cannot add a
    // step of colour anywhere on the item, still takes its place among the
    // instance's lights, so what is drawn stays as it was, but it is not
    // lit with.
    int kept = 0;
    for (int k = 0; k < n; ++k)
        if ((it.lamps >> best[k] & 1u) && most[k] >= kFaintLamp) {
            best[kept] = best[k];
            most[kept] = most[k];
            dist[kept++] = dist[k];
        }
    n = kept;
    int perPixel = n;
    if (it.tiled) {
        // Near lamps first: the program lights the first few slots per pixel.
        perPixel = 0;
        for (int k = 0; k < n; ++k)
            if (dist[k] < kCornerLitDistance && most[k] >= kWeakLamp) {
                std::rotate(best + perPixel, best + k, best + k + 1);
                ++perPixel;
            }
    }
    for (int k = 0; k < kLightsPerInstance; ++k) it.data.lights[k] = static_cast<float>(k < n ? best[k] : kMaxFrameLights);
    const float size = std::max({it.half.x, it.half.y, it.half.z});
    if (it.unlit) it.variant = kUnlitVariant;
    else if (it.tiled && perPixel == 0) it.variant = kVertexLitVariant;
    else if (it.tiled && perPixel < n) it.variant = static_cast<uint8_t>(kSplitLitVariant + perPixel - 1);
    else if (n > 0 && size <= kVertexLitHalfSize && nearest >= 2 * size) it.variant = kVertexLitVariant;
    else it.variant = static_cast<uint8_t>(n);
}

}  // namespace eng
