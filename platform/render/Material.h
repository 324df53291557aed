#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AssetStore.h"
#include "platform/Fields.h"
#include "platform/MathTypes.h"

namespace eng {

class Texture;

enum class MaterialBlend : int32_t { Opaque = 0, Transparent = 1 };

// Surface of a mesh: main colour, main texture (with offset and scale),
// emission colour (glows without light), lit or unlit, opaque or blended.
// Shared materials are assets; a renderer hands out its own copy once a
// script asks for `material()` so changing one lamp does not repaint every
// object that shares the asset.
//
// Loaded by name from `<data>/materials/NAME.json`:
//   {"color": [1, 0.2, 0.2], "mainTexture": "Checker", "_EmissionColor": "#00ff00",
//    "offset": [0, 0], "scale": [1, 1], "blend": "transparent", "unlit": false}
// The name "Default" (plain white) needs no file.
class Material : public Asset {
public:
    static constexpr const char* kAssetKind = "material";

    Color color = Color::white();
    Texture* mainTexture = nullptr;  // nullptr: plain white
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    Color emissionColor{0, 0, 0, 1};
    MaterialBlend blend = MaterialBlend::Opaque;
    bool unlit = false;

    void setColor(const Color& c) { color = c; }
    void setEmissionColor(const Color& c) { emissionColor = c; }
    void setTexture(Texture* t) { mainTexture = t; }
    void setTextureOffset(const Vec2& o) { mainTextureOffset = o; }

    // Named properties, as scenes and scripts spell them: "_Color",
    // "_EmissionColor", "_MainTex". False (and nothing changes) for a name the
    // material does not have, so a typo is visible to the caller.
    bool hasProperty(std::string_view name) const;
    bool setColor(std::string_view property, const Color& c);
    Color getColor(std::string_view property) const;
    bool setTexture(std::string_view property, Texture* t);
    Texture* getTexture(std::string_view property) const;

    bool isTransparent() const { return blend == MaterialBlend::Transparent || color.a < 0.999f; }
    bool isRuntimeCopy() const { return runtimeCopy_; }
    // A copy for one renderer; keeps the asset's name.
    std::unique_ptr<Material> clone() const;

    // From a JSON description; textures are looked up in `store`. nullptr
    // with `error` on bad data.
    static std::unique_ptr<Material> fromDescription(AssetStore& store, std::string_view jsonText, std::string& error);

private:
    bool runtimeCopy_ = false;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::MaterialBlend, {"Opaque", 0}, {"Transparent", 1})
