#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"

namespace eng {

// A rectangle in reference-screen pixels (1280x720 layout), origin bottom left.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// Layout of a UI object inside its parent's rectangle. The anchors are
// fractions of the parent rectangle; with both anchors equal the size is
// `sizeDelta`, otherwise `sizeDelta` adds to the anchored span. The pivot is
// the point (fraction of this rectangle) placed at the anchor reference point
// plus `anchoredPosition`. The transform's local position (x, y) adds to
// `anchoredPosition`, so tweens that move local positions move UI too, and the
// transform's local scale (x, y) scales the rectangle about its pivot, children
// included. The rectangle of a root canvas is the whole reference screen.
class RectTransform : public Component {
    ENG_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    void fields(FieldVisitor& f) override;

    // On screen, in reference pixels, scales of this object and its UI
    // ancestors applied.
    Rect screenRect() const;
    // The layout rectangle without any scale (what the anchors describe).
    Rect layoutRect() const;
    // Size of the layout rectangle.
    Vec2 rectSize() const { return layoutRect().size(); }
    // The parent's RectTransform, or nullptr at the top of a UI tree.
    RectTransform* parentRect() const;
    // Moves the rectangle so that its pivot lands on `screenPoint` (layout
    // space), leaving the anchors alone.
    void setPivotScreenPosition(Vec2 screenPoint);
};

}  // namespace eng
