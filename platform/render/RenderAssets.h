#pragma once
#include <string>

#include "nlohmann/json_fwd.hpp"
#include "platform/AssetStore.h"
#include "platform/MathTypes.h"

namespace eng {

// Registers the "texture", "sprite", "material" and "font" kinds with their
// loaders. None of them needs a GL context.
void registerRenderAssets(AssetStore& store);

// Reads a colour written as [r, g, b(, a)] (0..1), {"r":..,"g":..,"b":..,"a":..}
// or "#RRGGBB(AA)". False for anything else.
bool parseColor(const nlohmann::json& j, Color& out);

}  // namespace eng
