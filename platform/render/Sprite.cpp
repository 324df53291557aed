/*
 * Turns a sprite's pixel rectangle into texture coordinates and builds sprites that cover a whole
 * texture.
 */
#include "platform/render/Sprite.h"

#include "platform/render/Texture.h"

namespace eng {

Vec4 Sprite::uvRect() const {
    // Without a texture of some size the divisions below would be by zero, so the full range
    // stands in.
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

std::unique_ptr<Sprite> Sprite::wholeTexture(Texture* texture) {
    auto s = std::make_unique<Sprite>();
    s->texture = texture;
    if (texture) s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return s;
}

}  // namespace eng
