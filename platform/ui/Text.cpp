#include "platform/ui/Text.h"

#include "platform/ComponentRegistry.h"
#if __has_include("platform/render/Font.h")
#include "platform/render/Font.h"
#define KEYCARD_HAVE_FONT 1
#endif

namespace eng {

ENG_REGISTER_COMPONENT(Text);

void Text::fields(FieldVisitor& f) {
    graphicFields(f);
    f("text", text);
#ifdef KEYCARD_HAVE_FONT
    f("font", font);
#endif
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("wrap", wrap);
    f("lineSpacing", lineSpacing);
}

}  // namespace eng
