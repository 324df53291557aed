/*
 * Lists the light and fog fields for visitors and finds the settings in force for a world.
 */
#include "platform/render/RenderSettings.h"

#include "platform/ComponentRegistry.h"
#include "platform/World.h"

namespace eng {

void RenderSettings::fields(FieldVisitor& f) {
    f("ambientLight", ambientLight);
    f("fog", fog);
    f("fogColor", fogColor);
    f("fogDensity", fogDensity);
}

const RenderSettings& RenderSettings::current(World& world) {
    // Static, so the reference returned outlives the call.
    static const RenderSettings defaults;
    const RenderSettings* s = world.findComponent<RenderSettings>();
    return s ? *s : defaults;
}

ENG_REGISTER_COMPONENT(RenderSettings);

}  // namespace eng
