#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/Sprite.h"

namespace eng {

ENG_REGISTER_COMPONENT(Image);

void Image::fields(FieldVisitor& f) {
    graphicFields(f);
    f("sprite", sprite);
    f("type", type);
    f("fillMethod", fillMethod);
    f("fillOrigin", fillOrigin);
    f("fillAmount", fillAmount);
    f("fillClockwise", fillClockwise);
    f("fillCenter", fillCenter);
    f("preserveAspect", preserveAspect);
}

void Image::setSprite(Sprite* s) {
    sprite.ptr = s;
    sprite.name.clear();
}

void Image::setFillAmount(float v) { fillAmount = std::clamp(v, 0.0f, 1.0f); }

void Image::setNativeSize() {
    Sprite* s = sprite.get();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    // Anchors spread apart would make sizeDelta a margin, not a size: set the
    // size the anchors leave over.
    Vec2 span{0, 0};
    if (RectTransform* p = rt->parentRect()) span = p->rectSize() * (rt->anchorMax - rt->anchorMin);
    rt->sizeDelta = s->size() - span;
}

}  // namespace eng
