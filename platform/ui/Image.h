#pragma once
#include <cstdint>

#include "platform/ui/Graphic.h"

namespace eng {

class Sprite;  // platform/render/Sprite.h

enum class ImageType : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// A sprite (or a plain rectangle without one) tinted by `color`. Filled images
// show `fillAmount` (0..1) of themselves: horizontal fills from the left
// (origin 0) or right (origin 1), vertical from the bottom (0) or top (1),
// radial 360 sweeps from the top (origin 2; 0 bottom, 1 right, 3 left),
// clockwise unless `fillClockwise` is false.
class Image : public Graphic {
    ENG_COMPONENT(Image)
public:
    AssetRef<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int32_t fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool fillCenter = true;        // sliced: draw the middle part
    bool preserveAspect = false;

    void fields(FieldVisitor& f) override;

    // Replaces the sprite (nullptr: plain rectangle).
    void setSprite(Sprite* s);
    Sprite* spriteAsset() const { return sprite.get(); }
    // fillAmount is kept within 0..1.
    void setFillAmount(float v);
    // Resizes the rectangle to the sprite's size in pixels; nothing without a
    // sprite.
    void setNativeSize();
};

}  // namespace eng

ENG_ENUM_NAMES(eng::ImageType, {"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3})
ENG_ENUM_NAMES(eng::FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3},
               {"Radial360", 4})
