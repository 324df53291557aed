/*
 * Turns asset names into textures, sprites, materials and fonts for the store, and reads colours
 * from JSON. registerRenderAssets hands the store one loader for each kind; a loader gets a name
 * and gives back an owned asset, or null with the reason in error. For textures, sprites and
 * materials, files in the data directory come before what the code can make itself. A sprite gets
 * its texture through the store again, so the texture kind must be registered before a sprite is
 * loaded.
 */
#include "platform/render/RenderAssets.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// Names become paths under the data directory, so an empty one, a leading slash or two dots in a
// row are refused; "a..b" fails too, while a slash inside, as in "RenderTest/Red", passes.
bool safeName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
}

bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    // False means only that the file did not open; an empty file gives true and empty text.
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::unique_ptr<Asset> loadTexture(AssetStore& store, const std::string& name, std::string& error) {
    if (!safeName(name)) {
        error = "bad texture name \"" + name + "\"";
        return nullptr;
    }
    const fs::path dir = fs::path(store.dataDir()) / "textures";
    std::error_code ec;
    // An image beats a description of the same name. With ec a failed file check does not throw
    // and counts as no image.
    if (fs::is_regular_file(dir / (name + ".png"), ec)) return Texture::fromImageFile((dir / (name + ".png")).string(), error);
    const fs::path json = dir / (name + ".json");
    std::string text;
    // A description that exists but is wrong ends the search with its error; the built-in texture
    // is not tried.
    if (readFile(json, text)) {
        auto t = Texture::fromDescription(text, error);
        if (!t) error = json.string() + ": " + error;
        return t;
    }
    if (auto t = Texture::builtIn(name)) return t;
    error = "no texture \"" + name + "\" (looked for " + json.string() + ")";
    return nullptr;
}

std::unique_ptr<Asset> loadSprite(AssetStore& store, const std::string& name, std::string& error) {
    if (!safeName(name)) {
        error = "bad sprite name \"" + name + "\"";
        return nullptr;
    }
    const fs::path file = fs::path(store.dataDir()) / "sprites" / (name + ".json");
    std::string text;
    if (readFile(file, text)) {
        // Parsing without exceptions gives a discarded value on bad syntax, so the test below
        // catches that and empty files too.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = file.string() + ": not a JSON object";
            return nullptr;
        }
        try {
            std::string why;
            // Without a "texture" key the sprite uses the texture of its own name.
            Texture* t = store.get<Texture>(j.value("texture", name), why);
            if (!t) {
                error = file.string() + ": texture: " + why;
                return nullptr;
            }
            auto s = Sprite::wholeTexture(t);
            // at() throws on a list that is too short and get() on a wrong type; the handler below
            // turns both into a load error. Without the key, the value from wholeTexture stays.
            if (auto it = j.find("rect"); it != j.end())
                s->rect = {it->at(0).get<float>(), it->at(1).get<float>(), it->at(2).get<float>(), it->at(3).get<float>()};
            if (auto it = j.find("border"); it != j.end())
                s->border = {it->at(0).get<float>(), it->at(1).get<float>(), it->at(2).get<float>(), it->at(3).get<float>()};
            if (auto it = j.find("pivot"); it != j.end()) s->pivot = {it->at(0).get<float>(), it->at(1).get<float>()};
            s->pixelsPerUnit = j.value("pixelsPerUnit", 100.0f);
            // rect is x, y, width, height in texture pixels: on a texture 64 wide, x 40 with width
            // 32 ends at 72 and is refused.
            if (s->rect.z <= 0 || s->rect.w <= 0 || s->rect.x < 0 || s->rect.y < 0 ||
                s->rect.x + s->rect.z > static_cast<float>(t->width()) || s->rect.y + s->rect.w > static_cast<float>(t->height())) {
                error = file.string() + ": rect lies outside its texture";
                return nullptr;
            }
            if (s->pixelsPerUnit <= 0) {
                error = file.string() + ": pixelsPerUnit must be positive";
                return nullptr;
            }
            return s;
        } catch (const nlohmann::json::exception& e) {
            error = file.string() + ": bad value: " + e.what();
            return nullptr;
        }
    }
    // No description: the whole texture of the same name.
    std::string why;
    Texture* t = store.get<Texture>(name, why);
    if (!t) {
        error = "no sprite \"" + name + "\" (" + why + ")";
        return nullptr;
    }
    auto s = Sprite::wholeTexture(t);
    if (name == "RoundedRect") s->border = {20, 20, 20, 20};
    return s;
}

std::unique_ptr<Asset> loadMaterial(AssetStore& store, const std::string& name, std::string& error) {
    if (!safeName(name)) {
        error = "bad material name \"" + name + "\"";
        return nullptr;
    }
    const fs::path file = fs::path(store.dataDir()) / "materials" / (name + ".json");
    std::string text;
    if (readFile(file, text)) {
        auto m = Material::fromDescription(store, text, error);
        if (!m) error = file.string() + ": " + error;
        return m;
    }
    // Reached only when no file for it could be read, so a file can replace the built-in one.
    if (name == "Default") return std::make_unique<Material>();
    error = "no material \"" + name + "\" (looked for " + file.string() + ")";
    return nullptr;
}

std::unique_ptr<Asset> loadFont(AssetStore& store, const std::string& name, std::string& error) {
    std::string path = Font::locate(store.dataDir(), name);
    if (path.empty()) {
        error = "no font \"" + name + "\"";
        return nullptr;
    }
    return std::make_unique<Font>(path);
}

}  // namespace

bool parseColor(const nlohmann::json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (auto& v : j)
            if (!v.is_number()) return false;
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    }
    if (j.is_object()) {
        for (const char* k : {"r", "g", "b"})
            if (!j.contains(k) || !j[k].is_number()) return false;
        out = {j["r"].get<float>(), j["g"].get<float>(), j["b"].get<float>(), j.value("a", 1.0f)};
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Seven characters are the # and three pairs, nine add alpha; without that pair alpha
        // keeps its starting 1.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        // The pair at i + 1 fills channel i / 2: in "#FF8000", i = 2 reads "80", and 8 * 16 + 0 =
        // 128 gives about 0.502 for green.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

void registerRenderAssets(AssetStore& store) {
    store.registerKind(Texture::kAssetKind, loadTexture);
    store.registerKind(Sprite::kAssetKind, loadSprite);
    store.registerKind(Material::kAssetKind, loadMaterial);
    store.registerKind(Font::kAssetKind, loadFont);
}

}  // namespace eng
