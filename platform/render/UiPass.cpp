#include "platform/render/RendererImpl.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include "platform/World.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng {

using namespace gl;
using namespace rendering;

void Renderer::Impl::drawUi() {
    if (canvases.empty()) return;
    // Higher sorting orders on top, equal ones in scene order; canvases filmed
    // by a camera sit behind the overlays. (By hand: the library's stable
    // sort and partition take a heap buffer every frame, for a handful.)
    for (size_t i = 1; i < canvases.size(); ++i)
        for (size_t j = i; j > 0 && canvases[j - 1].canvas->sortingOrder > canvases[j].canvas->sortingOrder; --j)
            std::swap(canvases[j - 1], canvases[j]);
    ordered.clear();
    for (const CanvasGraphics& c : canvases)
        if (c.canvas->renderMode != RenderMode::ScreenSpaceOverlay) ordered.push_back(c);
    for (const CanvasGraphics& c : canvases)
        if (c.canvas->renderMode == RenderMode::ScreenSpaceOverlay) ordered.push_back(c);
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
    for (const CanvasGraphics& c : ordered) {
        for (uint32_t i = c.first; i < c.end; ++i) {
            Graphic* g = graphics[i];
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

bool Renderer::Impl::texelExact(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, int tw,
                                int th) const {
    if (tw <= 0 || th <= 0) return false;
    // Inside the texture only: its wrapping would decide what lies beyond.
    auto inside = [](float a, float b) { return std::min(a, b) >= 0 && std::max(a, b) <= 1; };
    if (!inside(u0, u1) || !inside(v0, v1)) return false;
    auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
    const float px0 = x0 * uiPixels.x, px1 = x1 * uiPixels.x, py0 = y0 * uiPixels.y, py1 = y1 * uiPixels.y;
    const float tu0 = u0 * static_cast<float>(tw), tu1 = u1 * static_cast<float>(tw);
    const float tv0 = v0 * static_cast<float>(th), tv1 = v1 * static_cast<float>(th);
    return whole(px0) && whole(px1) && whole(py0) && whole(py1) && whole(tu0) && whole(tu1) && whole(tv0) && whole(tv1) &&
           std::abs(std::abs(px1 - px0) - std::abs(tu1 - tu0)) < 1e-3f &&
           std::abs(std::abs(py1 - py0) - std::abs(tv1 - tv0)) < 1e-3f;
}

bool Renderer::Impl::plainIn(const GpuTexture& g, float u0, float v0, float u1, float v1) {
    if (g.plainInset < 0) return false;
    if (g.plainInset == 0) return true;  // all of it, wrapped or not
    auto within = [&](float a, float b, int size) {
        const float lo = std::min(a, b) * static_cast<float>(size), hi = std::max(a, b) * static_cast<float>(size);
        return std::floor(lo) - 1 >= static_cast<float>(g.plainInset) &&
               std::ceil(hi) <= static_cast<float>(size - 1 - g.plainInset);
    };
    return within(u0, u1, g.w) && within(v0, v1, g.h);
}

bool Renderer::Impl::toInk(const GpuTexture& g, bool repeats, float& x0, float& y0, float& x1, float& y1, Vec4& uv) const {
    if (!g.looked) return true;
    if (g.inkX1 <= g.inkX0) return false;  // all clear: nothing to see
    // Beyond the texture its wrapping would bring the ink round again.
    auto inside = [](float a, float b) { return std::min(a, b) >= 0 && std::max(a, b) <= 1; };
    if (!inside(uv.x, uv.z) || !inside(uv.y, uv.w)) return true;
    // Along one axis: the span of the rectangle whose filtered reads may meet
    // a texel that is not clear (a texel's width of margin for the taps),
    // grown out to whole blocks of 4 frame pixels inside the rectangle, and
    // the texture coordinates at its ends on the rectangle's own mapping.
    // A repeating texture's taps at one edge read the texels at the other.
    auto axis = [repeats](float& p0, float& p1, float& t0, float& t1, int ink0, int ink1, int size, float pixels) {
        const float dt = t1 - t0;
        if (dt == 0 || p1 <= p0 || (repeats && (ink0 == 0 || ink1 == size))) return true;
        const float s = static_cast<float>(size);
        const float lo = std::max(0.0f, static_cast<float>(ink0 - 1) / s), hi = std::min(1.0f, static_cast<float>(ink1 + 1) / s);
        auto at = [&](float t) { return p0 + (t - t0) / dt * (p1 - p0); };
        float a = std::max(p0, std::min(at(lo), at(hi))), b = std::min(p1, std::max(at(lo), at(hi)));
        if (b <= a) return false;
        a = std::max(p0, std::floor(a * pixels / 4) * 4 / pixels);
        b = std::min(p1, std::ceil(b * pixels / 4) * 4 / pixels);
        auto tAt = [&](float p) { return t0 + (p - p0) / (p1 - p0) * dt; };
        const float na = tAt(a), nb = tAt(b);
        p0 = a;
        p1 = b;
        t0 = na;
        t1 = nb;
        return true;
    };
    return axis(x0, x1, uv.x, uv.z, g.inkX0, g.inkX1, g.w, uiPixels.x) &&
           axis(y0, y1, uv.y, uv.w, g.inkY0, g.inkY1, g.h, uiPixels.y);
}

void Renderer::Impl::drawImage(const Image& im) {
    const Color col = im.drawColor();
    if (col.a <= 0) return;
    Rect r = im.rectTransform()->screenRect();
    if (r.width <= 0 || r.height <= 0) return;
    const Sprite* sp = im.spriteAsset();
    const GLuint tex = textureFor(sp ? sp->texture : nullptr, true);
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
    const GpuTexture& info = textureInfo(sp ? sp->texture : nullptr);
    const Mat4 id{1};
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    if (im.type == ImageType::Sliced && sp && sp->texture && sp->border != Vec4{0, 0, 0, 0}) {
        const float tw = static_cast<float>(sp->texture->width()), th = static_cast<float>(sp->texture->height());
        const Vec4 borderUv{sp->border.x / tw, sp->border.y / th, sp->border.z / tw, sp->border.w / th};
        const SliceGrid g = sliceGrid(x0, y0, x1, y1, uv, borderUv, sp->border);
        // A plain middle (most of a panel) reads the white texel instead: one
        // nearest read a pixel for four filtered ones, the same colour. The
        // cells do not overlap, so it may go apart from its frame.
        const bool plainMiddle = im.fillCenter && g.xs[2] > g.xs[1] && g.ys[2] > g.ys[1] &&
                                 plainIn(info, g.us[1], g.vs[1], g.us[2], g.vs[2]);
        if (plainMiddle) {
            setBatch(whiteTexture, batchMatrix);
            rect2d(id, g.xs[1], g.ys[1], g.xs[2], g.ys[2], 0, 0, 1, 1, col);
        }
        setBatch(tex, batchMatrix);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && (!im.fillCenter || plainMiddle)) continue;
                if (g.xs[i + 1] <= g.xs[i] || g.ys[j + 1] <= g.ys[j]) continue;
                rect2d(id, g.xs[i], g.ys[j], g.xs[i + 1], g.ys[j + 1], g.us[i], g.vs[j], g.us[i + 1], g.vs[j + 1], col);
            }
        return;
    }
    if (im.type != ImageType::Filled) {
        if (plainIn(info, uv.x, uv.y, uv.z, uv.w)) {
            setBatch(whiteTexture, batchMatrix);
            rect2d(id, x0, y0, x1, y1, uv.x, uv.y, uv.z, uv.w, col);
            return;
        }
        float a0 = x0, b0 = y0, a1 = x1, b1 = y1;
        Vec4 part = uv;
        if (!toInk(info, sp && sp->texture && sp->texture->wrap == TextureWrap::Repeat, a0, b0, a1, b1, part)) return;
        setBatch(tex, batchMatrix);
        rect2d(id, a0, b0, a1, b1, part.x, part.y, part.z, part.w, col);
        return;
    }
    setBatch(tex, batchMatrix);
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
    if (!texelExact(x, y, x + w, y + h, 0, 1, 1, 0, e->w, e->h)) {
        rect2d(Mat4{1}, x, y, x + w, y + h, 0, 1, 1, 0, col);
        return;
    }
    // One texel a pixel, each read at its centre: the clear texels around
    // the ink change no pixel, so only the lines that hold ink are drawn.
    // Software GL shades the frame in blocks of 4x4 pixels, all of a block
    // a triangle meets, so each line's box grows out to whole blocks where
    // it can: inside the texture, and not past the clear rows between it and
    // the lines above and below, so that no pixel is drawn twice.
    const int fx = static_cast<int>(std::lround(x * uiPixels.x)), ftop = static_cast<int>(std::lround((y + h) * uiPixels.y));
    const int fw = e->w, fh = e->h;
    auto down4 = [](int v) { return v >= 0 ? v / 4 * 4 : -((-v + 3) / 4 * 4); };
    auto up4 = [&](int v) { return down4(v + 3); };
    const float tw = static_cast<float>(fw), th = static_cast<float>(fh);
    int above = ftop;  // frame rows count up: the bottom of the box above
    for (size_t i = 0; i < e->ink.size(); ++i) {
        const InkBox& b = e->ink[i];
        const int x0 = std::max(fx, down4(fx + b.x)), x1 = std::min(fx + fw, up4(fx + b.x + b.w));
        const int y1 = std::min(above, up4(ftop - b.y));
        int y0 = std::max(ftop - fh, down4(ftop - b.y - b.h));
        if (i + 1 < e->ink.size()) y0 = std::max(y0, ftop - e->ink[i + 1].y);  // the next line's top
        above = y0;
        rect2d(Mat4{1}, static_cast<float>(x0) / uiPixels.x, static_cast<float>(y0) / uiPixels.y,
               static_cast<float>(x1) / uiPixels.x, static_cast<float>(y1) / uiPixels.y, static_cast<float>(x0 - fx) / tw,
               static_cast<float>(ftop - y0) / th, static_cast<float>(x1 - fx) / tw, static_cast<float>(ftop - y1) / th, col);
    }
}

}  // namespace eng
