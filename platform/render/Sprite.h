#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/AssetStore.h"
#include "platform/MathTypes.h"

namespace eng {

class Texture;

// A rectangle of a texture, with a border (in texture pixels) that sliced
// drawing keeps at its size while the middle stretches.
//
// Loaded by name from `<data>/sprites/NAME.json`:
//   {"texture": "Buttons", "rect": [0, 0, 64, 64], "border": [16, 16, 16, 16],
//    "pixelsPerUnit": 100}
// (rect and border default to the whole texture and no border), or, without a
// file, as the whole texture of the same name. Built in: White, Circle, Ring,
// RoundedRect (with a border fit for sliced drawing).
class Sprite : public Asset {
public:
    static constexpr const char* kAssetKind = "sprite";

    Texture* texture = nullptr;
    // In texture pixels, origin bottom left.
    Vec4 rect{0, 0, 0, 0};    // x, y, width, height
    Vec4 border{0, 0, 0, 0};  // left, bottom, right, top
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};

    Vec2 size() const { return {rect.z, rect.w}; }
    // Texture coordinates of the rectangle: min u, min v, max u, max v.
    Vec4 uvRect() const;
    // The whole texture, no border.
    static std::unique_ptr<Sprite> wholeTexture(Texture* texture);
};

}  // namespace eng
