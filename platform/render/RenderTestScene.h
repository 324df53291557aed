#pragma once
#include "platform/MathTypes.h"
#include "platform/ui/RectTransform.h"

namespace eng {

class World;

// A small scene that shows every kind of drawing at known places: lit red,
// green and blue boxes on a grey floor, a glowing yellow box above them, a
// magenta panel, a title, a button, a radial gauge and the floating joystick.
// The program's --screenshot run and the renderer's own tests use it.
struct RenderTestScene {
    static constexpr Vec3 kRedBox{-2.2f, 0.5f, 0};
    static constexpr Vec3 kGreenBox{0, 0.5f, 0};
    static constexpr Vec3 kBlueBox{2.2f, 0.5f, 0};
    static constexpr Vec3 kGlowBox{0, 2.1f, 0};
    static constexpr Color kPanelColor{1, 0, 1, 1};
    // Reference pixels, origin bottom left.
    static constexpr Rect kPanelRect{20, 600, 200, 100};
    static constexpr Rect kTitleRect{440, 620, 400, 80};
    static constexpr Rect kButtonRect{1040, 20, 220, 80};
    static constexpr Rect kGaugeRect{1140, 580, 120, 120};
};

// Adds the scene's objects to `world` (registering the render assets first if
// the store lacks them).
void buildRenderTestScene(World& world);

}  // namespace eng
