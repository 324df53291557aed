/*
 * Computes UI rectangles from anchors, pivot and offsets. layoutRect recurses up to the root
 * canvas without scales, and screenRect then applies the scales from this object outwards. Nothing
 * is cached, so changed fields show in the next query.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"

namespace eng {

ENG_REGISTER_COMPONENT(RectTransform);

void RectTransform::fields(FieldVisitor& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
}

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parent();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

namespace {

Rect screenOf(const GameObject& o) {
    const World* w = o.world();
    return {0, 0, float(w ? w->screenWidth() : 1280), float(w ? w->screenHeight() : 720)};
}

bool isRootCanvasObject(const GameObject& o) {
    const Canvas* c = o.getComponent<Canvas>();
    return c && c->isRootCanvas();
}

}  // namespace

Rect RectTransform::layoutRect() const {
    if (isRootCanvasObject(gameObject())) return screenOf(gameObject());
    RectTransform* pr = parentRect();
    // Without a parent RectTransform, the anchors are fractions of the whole screen.
    Rect parent = pr ? pr->layoutRect() : screenOf(gameObject());
    Vec3 lp = transform().localPosition();
    Vec2 aMin = parent.min() + anchorMin * parent.size();
    Vec2 aMax = parent.min() + anchorMax * parent.size();
    Vec2 size = (aMax - aMin) + sizeDelta;
    // The pivot sits at the anchor point interpolated by the pivot itself
    // (for equal anchors simply the anchor point).
    Vec2 ref = aMin + (aMax - aMin) * pivot;
    // In a parent spanning x 0 to 1280, anchors 0 and 1 with sizeDelta.x -40 and pivot 0.5 give
    // width 1240 and pivot x 640, so the left edge is at 20.
    Vec2 pivotPos = ref + anchoredPosition + Vec2(lp.x, lp.y);
    Vec2 min = pivotPos - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::screenRect() const {
    Rect r = layoutRect();
    // Scale about each pivot from this object outwards; all rectangles share
    // one unscaled space, so the ancestors' scales apply to this one in turn.
    Vec2 lo = r.min(), hi = r.max();
    for (const RectTransform* t = this; t; t = t->parentRect()) {
        Vec3 s = t->transform().localScale();
        if (s.x == 1 && s.y == 1) {
            // The unscaled shortcut must stop at the root as well, or objects above it would add
            // their scale.
            if (isRootCanvasObject(t->gameObject())) break;
            continue;
        }
        Rect tr = t->layoutRect();
        Vec2 p = tr.min() + tr.size() * t->pivot;
        // Edges 600 and 700 with pivot x 650 and scale 2 become 550 and 750.
        lo = p + (lo - p) * Vec2(s.x, s.y);
        hi = p + (hi - p) * Vec2(s.x, s.y);
        if (isRootCanvasObject(t->gameObject())) break;
    }
    // A negative scale swaps the corners; sorting them keeps width and height from going negative.
    Vec2 mn = glm::min(lo, hi), mx = glm::max(lo, hi);
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

void RectTransform::setPivotScreenPosition(Vec2 screenPoint) {
    Rect r = layoutRect();
    Vec2 current = r.min() + r.size() * pivot;
    // Adding the difference suffices because the layout moves one for one with anchoredPosition,
    // except on a root canvas, whose rectangle ignores it.
    anchoredPosition += screenPoint - current;
}

}  // namespace eng
