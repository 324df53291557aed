#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/render/Sprite.h"

namespace eng {

enum class SpriteDrawMode : int32_t { Simple = 0, Sliced = 1 };

// A sprite drawn in the world on its object's XY plane, facing -Z, tinted by
// `color` and unlit (stickers and signs glow the same in the dark). Simple
// drawing sizes the sprite by its pixels per unit; sliced drawing stretches
// it to `size` (metres) keeping the border.
class SpriteRenderer : public Component {
    ENG_COMPONENT(SpriteRenderer)
public:
    AssetRef<Sprite> sprite;
    Color color = Color::white();
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{1, 1};
    bool flipX = false;
    bool flipY = false;
    int32_t sortingOrder = 0;

    void fields(FieldVisitor& f) override;
    void setColor(const Color& c) { color = c; }
    void setSprite(Sprite* s) {
        sprite.ptr = s;
        sprite.name = s ? s->assetName() : std::string();
    }
    // Size in metres as drawn.
    Vec2 drawnSize() const;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::SpriteDrawMode, {"Simple", 0}, {"Sliced", 1})
