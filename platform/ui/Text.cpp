/*
 * Registers the text component and exposes its fields to a visitor, after those that graphicFields
 * passes on.
 */
#include "platform/ui/Text.h"

#include "platform/ComponentRegistry.h"
#include "platform/render/Font.h"

namespace eng {

ENG_REGISTER_COMPONENT(Text);

void Text::fields(FieldVisitor& f) {
    graphicFields(f);
    f("text", text);
    f("font", font);
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("wrap", wrap);
    f("lineSpacing", lineSpacing);
}

}  // namespace eng
