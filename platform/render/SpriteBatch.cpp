/*
 * Gathers sprite triangles in `verts` and sends them to OpenGL in one draw for as long as texture
 * and matrix stay the same. setBatch comes first, since it flushes what was queued under the old
 * state; quad, rect2d and sliced2d then add vertices through tri. The last triangles stay queued
 * until flush is called.
 */
#include "platform/render/RendererImpl.h"

#include <algorithm>

namespace eng {

using namespace gl;
using namespace rendering;

void Renderer::Impl::setBatch(GLuint tex, const Mat4& m) {
    if (tex == batchTexture && m == batchMatrix) return;
    flush();
    batchTexture = tex;
    if (m != batchMatrix) {
        batchMatrix = m;
        // A uniform upload goes to the program in use, so the sprite program has to be bound by
        // now.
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
    // Whole vertices from the start, so the draw can begin at one.
    const size_t start = stream(spriteStream, verts.data(), verts.size() * sizeof(SpriteVertex));
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, batchTexture ? batchTexture : whiteTexture);
    // `start` is a byte offset into the stream buffer; dividing by the vertex size gives the first
    // vertex to draw.
    DrawArrays(GL_TRIANGLES, static_cast<GLint>(start / sizeof(SpriteVertex)), static_cast<GLsizei>(verts.size()));
    ++stats.drawCalls;
    stats.uiTriangles += static_cast<int>(verts.size() / 3);
    verts.clear();
    BindVertexArray(0);
}

void Renderer::Impl::rect2d(const Mat4& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                            const Color& c) {
    // Points are moved here on the CPU, and the resulting w is dropped, so `m` must be affine.
    auto p = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    quad(p(x0, y0), p(x1, y0), p(x1, y1), p(x0, y1), {u0, v0, u1, v1}, c);
}

Renderer::Impl::SliceGrid Renderer::Impl::sliceGrid(float x0, float y0, float x1, float y1, const Vec4& uv,
                                                    const Vec4& borderUv, Vec4 border) {
    // Borders wider than the rectangle shrink in proportion.
    const float w = x1 - x0, h = y1 - y0;
    // With a width of 20 and borders of 16 and 16, k is 0.625: both become 10 and the middle
    // column is left empty.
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
    // The texture borders are not shrunk along with the drawn ones, so a narrow rectangle still
    // shows whole corners, squeezed.
    return {{x0, x0 + border.x, x1 - border.z, x1},
            {y0, y0 + border.y, y1 - border.w, y1},
            {uv.x, uv.x + borderUv.x, uv.z - borderUv.z, uv.z},
            {uv.y, uv.y + borderUv.y, uv.w - borderUv.w, uv.w}};
}

void Renderer::Impl::sliced2d(const Mat4& m, float x0, float y0, float x1, float y1, const Vec4& uv, const Vec4& borderUv,
                              Vec4 border, bool fillCenter, const Color& c) {
    const SliceGrid g = sliceGrid(x0, y0, x1, y1, uv, borderUv, border);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Empty cells are skipped; without borders just the centre cell is left.
            if (g.xs[i + 1] <= g.xs[i] || g.ys[j + 1] <= g.ys[j]) continue;
            rect2d(m, g.xs[i], g.ys[j], g.xs[i + 1], g.ys[j + 1], g.us[i], g.vs[j], g.us[i + 1], g.vs[j + 1], c);
        }
}

}  // namespace eng
