/*
 * Hands the text component's fields to a visitor under fixed names and registers the component
 * type.
 */
#include "platform/render/TextMesh.h"

#include "platform/ComponentRegistry.h"

namespace eng {

void TextMesh::fields(FieldVisitor& f) {
    f("text", text);
    f("font", font);
    f("fontSize", fontSize);
    f("characterSize", characterSize);
    f("anchor", anchor);
    f("color", color);
}

ENG_REGISTER_COMPONENT(TextMesh);

}  // namespace eng
