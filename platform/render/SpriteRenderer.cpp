/*
 * Hands the component's fields to a visitor by name, registers the type and works out its drawn
 * size.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/ComponentRegistry.h"

namespace eng {

void SpriteRenderer::fields(FieldVisitor& f) {
    f("sprite", sprite);
    f("color", color);
    f("drawMode", drawMode);
    f("size", size);
    f("flipX", flipX);
    f("flipY", flipY);
    f("sortingOrder", sortingOrder);
}

Vec2 SpriteRenderer::drawnSize() const {
    if (drawMode == SpriteDrawMode::Sliced || !sprite) return size;
    const Sprite& s = *sprite.get();
    // 64 pixels at 100 per unit give 0.64 metres.
    return s.size() / (s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100.0f);
}

ENG_REGISTER_COMPONENT(SpriteRenderer);

}  // namespace eng
