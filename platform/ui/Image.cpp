#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#if __has_include("platform/render/Sprite.h")
#include "platform/render/Sprite.h"
#define KEYCARD_HAVE_SPRITE 1
#endif

namespace eng {

ENG_REGISTER_COMPONENT(Image);

void Image::fields(FieldVisitor& f) {
    graphicFields(f);
#ifdef KEYCARD_HAVE_SPRITE
    f("sprite", sprite);
#endif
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

void Image::setNativeSize() {}

}  // namespace eng
