/*
 * Gives access to a material's colours and texture by property name, and builds materials from
 * JSON text. Three property names are known; setters answer false to others, and getters return a
 * clear colour or null. `fromDescription` returns either a fully read material or null with the
 * reason in `error`, so a half-read one never gets out.
 */
#include "platform/render/Material.h"

#include <nlohmann/json.hpp>

#include "platform/render/RenderAssets.h"
#include "platform/render/Texture.h"

namespace eng {

bool Material::hasProperty(std::string_view name) const {
    return name == "_Color" || name == "_EmissionColor" || name == "_MainTex";
}

bool Material::setColor(std::string_view property, const Color& c) {
    if (property == "_Color") color = c;
    else if (property == "_EmissionColor") emissionColor = c;
    else return false;
    return true;
}

Color Material::getColor(std::string_view property) const {
    if (property == "_EmissionColor") return emissionColor;
    if (property == "_Color") return color;
    return Color::clear();
}

bool Material::setTexture(std::string_view property, Texture* t) {
    if (property != "_MainTex") return false;
    mainTexture = t;
    return true;
}

Texture* Material::getTexture(std::string_view property) const { return property == "_MainTex" ? mainTexture : nullptr; }

std::unique_ptr<Material> Material::clone() const {
    auto m = std::make_unique<Material>(*this);
    m->runtimeCopy_ = true;
    return m;
}

std::unique_ptr<Material> Material::fromDescription(AssetStore& store, std::string_view jsonText, std::string& error) {
    // With exceptions turned off here, malformed text comes back as a discarded value, tested
    // next.
    nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto m = std::make_unique<Material>();
    try {
        // An absent key leaves the default colour in place and is no error.
        auto colorOf = [&](const char* key, Color& out) {
            if (auto it = j.find(key); it != j.end() && !parseColor(*it, out))
                error = std::string("\"") + key + "\" is not a colour";
        };
        // Either spelling is accepted; the underscored one is read second, so it wins when both
        // are given.
        colorOf("color", m->color);
        colorOf("_Color", m->color);
        colorOf("emission", m->emissionColor);
        colorOf("_EmissionColor", m->emissionColor);
        // `error` doubles as the failure flag, so it must be empty on entry: leftover text would
        // reject a good description.
        if (!error.empty()) return nullptr;
        // An empty string means no texture, the same as leaving the key out.
        if (auto it = j.find("mainTexture"); it != j.end() && !it->get<std::string>().empty()) {
            std::string why;
            m->mainTexture = store.get<Texture>(it->get<std::string>(), why);
            if (!m->mainTexture) {
                error = "mainTexture: " + why;
                return nullptr;
            }
        }
        // `at` throws on a short array, so [1] ends in the handler below; entries past the second
        // are ignored.
        if (auto it = j.find("offset"); it != j.end()) m->mainTextureOffset = {it->at(0).get<float>(), it->at(1).get<float>()};
        if (auto it = j.find("scale"); it != j.end()) m->mainTextureScale = {it->at(0).get<float>(), it->at(1).get<float>()};
        // The default covers only an absent key; a value of the wrong type, such as a number here,
        // throws.
        const std::string blend = j.value("blend", std::string("opaque"));
        if (blend == "transparent") m->blend = MaterialBlend::Transparent;
        else if (blend != "opaque") {
            error = "blend \"" + blend + "\" is neither opaque nor transparent";
            return nullptr;
        }
        m->unlit = j.value("unlit", false);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("bad value: ") + e.what();
        return nullptr;
    }
    return m;
}

}  // namespace eng
