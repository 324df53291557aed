/*
 * Draws the world's sprites and text meshes in one pass, farthest first, so nearer ones are
 * painted later. Both kinds share one sorted list of depth and index, and the index tells which
 * kind an entry is. Each visible entry then selects its texture with setBatch and adds its quads,
 * and a flush closes the pass.
 */
#include "platform/render/RendererImpl.h"

#include <SDL_ttf.h>
#include <algorithm>
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/Transform.h"

namespace eng {

using namespace gl;
using namespace rendering;

void Renderer::Impl::drawWorldSprites(const Mat4& viewProj, const Vec3& camPos, const Vec3& camFwd) {
    if (sprites.empty() && textMeshes.empty()) return;
    worldOrder.clear();
    // Depth is measured along camFwd, not as straight distance. Each sortingOrder step takes off
    // 0.001: depth 5 with order 10 sorts as 4.99, so it is drawn after a sprite at 4.995 with
    // order 0.
    for (size_t i = 0; i < sprites.size(); ++i)
        worldOrder.emplace_back(glm::dot(sprites[i]->transform().position() - camPos, camFwd) - static_cast<float>(sprites[i]->sortingOrder) * 1e-3f,
                                static_cast<int>(i));
    // Text indices follow the sprites': with 3 sprites, the first text gets 3. The draw loop
    // relies on this split.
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
            // Without a sprite the quad is still drawn, centred on its object.
            const Vec2 pivot = sp ? sp->pivot : Vec2{0.5f, 0.5f};
            const Mat4 m = s.transform().localToWorld();
            setBatch(textureFor(sp ? sp->texture : nullptr), viewProj);
            Vec4 uv = sp ? sp->uvRect() : Vec4{0, 0, 1, 1};
            // Swapping the uv edges mirrors the picture but leaves the quad in place, even with an
            // off-centre pivot.
            if (s.flipX) std::swap(uv.x, uv.z);
            if (s.flipY) std::swap(uv.y, uv.w);
            const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
            if (s.drawMode == SpriteDrawMode::Sliced && sp && sp->border != Vec4{0, 0, 0, 0} && sp->texture) {
                const float tw = static_cast<float>(sp->texture->width()), th = static_cast<float>(sp->texture->height());
                // The border is passed twice, as a texture fraction and in local units: 16 pixels
                // of a 64 pixel wide texture at 100 pixels per unit give 0.25 and 0.16.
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
            // The anchor counts a 3 by 3 grid row by row: 5 gives column 2 and row 1,
            // right-aligned and vertically centred.
            const int col = static_cast<int>(t.anchor) % 3;
            const int align = col == 0 ? TTF_WRAPPED_ALIGN_LEFT : col == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT;
            const TextEntry* e = textTexture(handleKey(t), t.text, font, std::clamp(t.fontSize, 4, 256), 0, align);
            if (!e || !e->tex || e->h == 0) continue;
            TTF_Font* f = font->atSize(std::clamp(t.fontSize, 4, 256));
            const float lineSkip = f ? static_cast<float>(std::max(1, TTF_FontLineSkip(f))) : static_cast<float>(e->h);
            // Scales one line to characterSize: 0.5 over a line skip of 20 makes a 40 pixel high
            // texture 1 unit high.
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

}  // namespace eng
