/*
 * Names a light's four values for a field visitor and registers the component.
 */
#include "platform/render/Light.h"

#include "platform/ComponentRegistry.h"

namespace eng {

void Light::fields(FieldVisitor& f) {
    f("type", type);
    f("color", color);
    f("intensity", intensity);
    f("range", range);
}

ENG_REGISTER_COMPONENT(Light);

}  // namespace eng
