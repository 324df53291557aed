/*
 * Makes textures from JSON descriptions, image files or built-in names and holds them as RGBA
 * bytes, bottom row first. A described texture is checked at load but not painted: generate hands
 * its size and recipe to defer. The first setPixel or getPixel goes through paintPending, which
 * runs generate or decodeImage from that recipe. releasePixels drops pixels that a recipe can
 * bring back. reset and setPixel discard the recipe, because the picture no longer matches it, and
 * raise version_ so that users can notice the change.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/Assert.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/ShapePainter.h"
#include "platform/render/SurfacePainter.h"

namespace eng {

// What is needed to make the pixels again. `encoded` decides the way: empty means paint the
// description, otherwise decode the bytes. The texture holds it as shared and const, so a repaint
// can keep it alive while the texture lets go of its own reference.
struct Texture::Recipe {
    nlohmann::json description;
    std::vector<uint8_t> encoded;  // an image file's bytes, when not described
};

namespace {

// Atomic, so textures made on different threads still get different serials.
std::atomic<uint64_t> gNextSerial{1};

// Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 and is stored as 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Small value noise with a fixed hash so a description always gives the
// same picture.
float hash2(int x, int y, uint32_t seed) {
    // The casts put negative lattice points and overflow into unsigned arithmetic, where wrapping
    // is well defined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Blends the hashes of the four lattice points around (x, y). floor rather than a plain cast keeps
// the fractions in 0 .. 1 for negative input too.
float valueNoise(float x, float y, uint32_t seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = hash2(xi, yi, seed), b = hash2(xi + 1, yi, seed);
    float c = hash2(xi, yi + 1, seed), d = hash2(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Returns the fallback for a missing key, which is no error, and also for a bad colour, which sets
// `error`. The caller can thus read several colours in a row and test `error` once.
Color colorField(const nlohmann::json& j, const char* key, Color fallback, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    Color c;
    if (!parseColor(*it, c)) {
        error = std::string("\"") + key + "\" is not a colour";
        return fallback;
    }
    return c;
}

// Coverage of a rounded rectangle of half size (hx, hy) and corner radius r at
// point p relative to its centre, softened over one pixel.
float roundedCoverage(float px, float py, float hx, float hy, float r) {
    // How far the point lies beyond the inner box whose corners are the centres of the rounded
    // corners; negative means inside it.
    float qx = std::abs(px) - (hx - r), qy = std::abs(py) - (hy - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // Signed distance to the outline, negative inside. For half size 32 and radius 16, the point
    // (32, 0) has qx = 16 and qy = -16, so the distance is 16 + 0 - 16 = 0 and the coverage is one
    // half.
    float dist = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    return std::clamp(0.5f - dist, 0.0f, 1.0f);
}

// A whole-number setting, range-checked before it is converted (a JSON 1e12
// taken straight to int is undefined).
bool wholeParam(const nlohmann::json& j, const char* key, double def, double lo, double hi, double& out,
                std::string& error) {
    // The default is handed out without a range check, so it must itself lie within the limits.
    auto it = j.find(key);
    if (it == j.end()) {
        out = def;
        return true;
    }
    const std::string range = "a whole number " + std::to_string(static_cast<int64_t>(lo)) + ".." +
                              std::to_string(static_cast<int64_t>(hi));
    if (!it->is_number()) {
        error = std::string("at /") + key + ": bad value " + it->dump() + " (" + range + ")";
        return false;
    }
    const double d = it->get<double>();
    // 64.0 passes as whole and 64.5 does not; both limits are allowed values.
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) {
        error = std::string("at /") + key + ": " + it->dump() + " is out of range (" + range + ")";
        return false;
    }
    out = d;
    return true;
}

enum class Kind { Solid, Checker, Gradient, Noise, Stripes, Circle, Ring, RoundedRect, Shapes, Surface };

// Names must match exactly, including case. `kind` is left alone when none does.
bool kindOf(const std::string& type, Kind& kind) {
    static constexpr std::pair<const char*, Kind> kKinds[] = {
        {"solid", Kind::Solid},   {"checker", Kind::Checker}, {"gradient", Kind::Gradient},
        {"noise", Kind::Noise},   {"stripes", Kind::Stripes}, {"circle", Kind::Circle},
        {"ring", Kind::Ring},     {"roundedRect", Kind::RoundedRect}, {"shapes", Kind::Shapes},
        {"surface", Kind::Surface}};
    for (const auto& [name, k] : kKinds)
        if (type == name) {
            kind = k;
            return true;
        }
    return false;
}

// Reads and checks a description; with `paint`, also paints it. Unpainted,
// the texture takes the description's size and is painted when its pixels
// are first wanted, so a run that never draws (headless play, tests of game
// logic) never pays for pictures.
bool generate(Texture& t, const nlohmann::json& j, std::string& error, bool paint) {
    // Must come first: value() throws on JSON that is not an object.
    if (!j.is_object()) {
        error = "a texture description is a JSON object";
        return false;
    }
    const std::string type = j.value("type", std::string("solid"));
    Kind kind = Kind::Solid;
    if (!kindOf(type, kind)) {
        error = "unknown texture type \"" + type + "\"";
        return false;
    }
    double wd = 0, hd = 0, cellsD = 0, countD = 0, seedD = 0;
    // The largest seed does not fit an int, but a double holds it exactly, which is why wholeParam
    // works in doubles.
    if (!wholeParam(j, "width", 64, 1, Texture::kMaxSize, wd, error) ||
        !wholeParam(j, "height", 64, 1, Texture::kMaxSize, hd, error) ||
        !wholeParam(j, "cells", 8, 1, Texture::kMaxSize, cellsD, error) ||
        !wholeParam(j, "count", 8, 1, Texture::kMaxSize, countD, error) ||
        !wholeParam(j, "seed", 1, 0, 4294967295.0, seedD, error))
        return false;
    // The ranges have been checked by now, so these conversions are well defined.
    const int w = static_cast<int>(wd), h = static_cast<int>(hd);
    const int cells = static_cast<int>(cellsD), count = static_cast<int>(countD);
    const uint32_t seed = static_cast<uint32_t>(seedD);
    // colorA falls back to color, then to white. The inner call runs even when colorA is present,
    // so a bad "color" is refused either way.
    const Color a = colorField(j, "colorA", colorField(j, "color", Color::white(), error), error);
    const Color b = colorField(j, "colorB", colorField(j, "background", Color::black(), error), error);
    const Color from = colorField(j, "from", a, error), to = colorField(j, "to", b, error);
    // Shapes start from a transparent ground, while the other kinds fall back to black.
    const Color shapesBackground = colorField(j, "background", Color::clear(), error);
    if (!error.empty()) return false;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // From here value() throws if a key holds the wrong type; fromDescription and paintPending
    // catch that.
    const bool vertical = j.value("direction", std::string("vertical")) == "vertical";
    const float scale = j.value("scale", 8.0f);
    const float thick = j.value("thickness", std::min(fw, fh) * 0.12f);
    const float radius = j.value("radius", std::min(fw, fh) * 0.25f);
    const bool hasBackground = j.contains("background");
    // A checker defaults to point filtering so that its cell edges stay sharp when enlarged.
    const std::string filter = j.value("filter", std::string(kind == Kind::Checker ? "point" : "bilinear"));
    // Unknown words do not fail: anything but "point" means bilinear, and below anything but
    // "clamp" means repeat.
    t.filter = filter == "point" ? TextureFilter::Point : TextureFilter::Bilinear;
    t.wrap = j.value("wrap", std::string("repeat")) == "clamp" ? TextureWrap::Clamp : TextureWrap::Repeat;
    const nlohmann::json shapes = kind == Kind::Shapes ? j.value("shapes", nlohmann::json::array()) : nlohmann::json();
    if (!paint) {
        if (kind == Kind::Surface && !SurfacePainter::check(j, error)) return false;
        if (kind == Kind::Shapes) {
            // The shapes are checked as they are painted: a one-pixel try
            // finds a bad entry at load, as painting it whole would.
            Texture probe(1, 1);
            if (!ShapePainter::paint(probe, shapes, error)) return false;
        }
        // The recipe takes a copy of the description and no encoded bytes, which is how
        // paintPending knows to call generate again.
        t.defer(w, h, std::make_shared<const Texture::Recipe>(Texture::Recipe{j, {}}));
        return true;
    }
    if (kind == Kind::Surface) {
        // The painter takes its size from the texture, so the texture has to be sized before it
        // runs.
        t.reset(w, h, Color::black());
        return SurfacePainter::paint(t, j, seed, error);
    }
    if (kind == Kind::Shapes) {
        t.reset(w, h, shapesBackground);
        return ShapePainter::paint(t, shapes, error);
    }
    t.reset(w, h, b);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Centres of pixels, so u and v stay below 1 and u * cells never reaches the cell
            // count.
            const float u = (static_cast<float>(x) + 0.5f) / fw, v = (static_cast<float>(y) + 0.5f) / fh;
            Color c = a;
            switch (kind) {
                case Kind::Checker: {
                    // With width 64 and 8 cells, x = 8 gives u = 0.1328 and cx = 1, so the second
                    // cell of the bottom row takes b.
                    const int cx = static_cast<int>(u * static_cast<float>(cells)), cy = static_cast<int>(v * static_cast<float>(cells));
                    c = ((cx + cy) & 1) ? b : a;
                    break;
                }
                case Kind::Gradient:
                    // v grows upwards, so a vertical gradient has `from` at the bottom; a
                    // horizontal one has it at the left.
                    c = lerp(from, to, vertical ? v : u);
                    break;
                case Kind::Noise: {
                    // The second layer is 2.7 times finer and has its own seed. The weights add up
                    // to 1, so n stays within 0 .. 1.
                    const float n = 0.65f * valueNoise(u * scale, v * scale, seed) +
                                    0.35f * valueNoise(u * scale * 2.7f, v * scale * 2.7f, seed + 7);
                    c = lerp(b, a, n);
                    break;
                }
                case Kind::Stripes: {
                    const float st = vertical ? v : u;
                    c = (static_cast<int>(st * static_cast<float>(count)) & 1) ? b : a;
                    break;
                }
                case Kind::Circle:
                case Kind::Ring: {
                    // Back to pixels from the centre, so the edge is one pixel soft at any size
                    // and stays round on an oblong texture.
                    const float dx = (u - 0.5f) * fw, dy = (v - 0.5f) * fh;
                    const float r = std::min(fw, fh) * 0.5f;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    float cover = std::clamp(r - d, 0.0f, 1.0f);
                    // Thickness is measured inwards from the outer radius. At 128 pixels with
                    // thickness 10, coverage is 0 at distance 54, full from 55 to 63 and 0 again
                    // at 64.
                    if (kind == Kind::Ring) cover = std::min(cover, std::clamp(d - (r - thick), 0.0f, 1.0f));
                    // Without a "background" key the outside keeps b's colour but gets zero alpha,
                    // even if colorB was given as opaque.
                    c = hasBackground ? lerp(b, a, cover) : lerp(Color{b.r, b.g, b.b, 0}, a, cover);
                    break;
                }
                case Kind::RoundedRect: {
                    const float cover = roundedCoverage((u - 0.5f) * fw, (v - 0.5f) * fh, fw * 0.5f, fh * 0.5f, radius);
                    // Both ends share one colour and differ in alpha, so filtering at the edge
                    // does not mix in another colour.
                    c = lerp(Color{a.r, a.g, a.b, 0}, a, cover);
                    break;
                }
                // Solid ends up here with c already set to a; shapes and surfaces have returned
                // earlier.
                default:
                    break;
            }
            t.setPixel(x, y, c);
        }
    return true;
}

}  // namespace

Texture::Texture() : serial_(gNextSerial++) {}

Texture::~Texture() = default;

// The size can be asked for at once, while the pixels wait for paintPending. Old pixels are
// dropped, and the version rises because the texture now stands for another picture.
void Texture::defer(int width, int height, std::shared_ptr<const Recipe> recipe) {
    ENG_ASSERT(width > 0 && height > 0 && recipe, "a deferred texture needs its size and recipe");
    width_ = width;
    height_ = height;
    pixels_.clear();
    recipe_ = std::move(recipe);
    unpainted_ = true;
    ++version_;
}

bool Texture::releasePixels() const {
    // Pixels changed in code have no recipe and could not be made again, so they are kept and the
    // answer is false. It is also false when nothing is painted yet.
    if (!recipe_ || unpainted_) return false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    unpainted_ = true;
    return true;
}

void Texture::paintPending() const {
    // Called from const readers, yet it has to fill the pixels, and generate and decodeImage want
    // a texture they can change. No lock is taken, so the first use of a texture must not happen
    // on two threads at once.
    auto& self = const_cast<Texture&>(*this);
    // Painting goes through the same calls as changes made in code; the
    // picture is the one the texture stood for all along, so its recipe and
    // version stay (a renderer that read the version first uploads it once).
    const std::shared_ptr<const Recipe> recipe = recipe_;
    const uint32_t version = version_;
    const int w = width_, h = height_;
    // decodeImage does not touch this flag. If it stayed set, the next read would decode the image
    // all over again.
    unpainted_ = false;
    std::string error;
    bool ok = false;
    // Painting reads the description again with calls that can throw; here that counts as a failed
    // paint and ends in the assertion.
    try {
        ok = recipe->encoded.empty() ? generate(self, recipe->description, error, true)
                                     : decodeImage(self, recipe->encoded, error);
    } catch (const nlohmann::json::exception&) {
        ok = false;
    }
    ENG_ASSERT(ok && width_ == w && height_ == h, "a texture checked at load failed to paint");
    (void)ok;
    (void)w;
    (void)h;
    // reset and setPixel have dropped the recipe and raised the version on the way. Putting the
    // recipe back also lets releasePixels work again.
    self.recipe_ = recipe;
    self.version_ = version;
}

Texture::Texture(int width, int height, Color fill) : serial_(gNextSerial++) { reset(width, height, fill); }

void Texture::reset(int width, int height, Color fill) {
    // Zero is allowed and leaves a texture without pixels.
    ENG_ASSERT(width >= 0 && height >= 0, "negative texture size");
    // From here on the pixels are the caller's own, and an old recipe would bring back the wrong
    // picture.
    recipe_.reset();
    unpainted_ = false;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
    ++version_;
}

void Texture::setPixel(int x, int y, Color c) {
    // Pending pixels must be painted before the recipe goes, since paintPending reads it and then
    // puts it back.
    if (unpainted_) paintPending();
    recipe_.reset();
    ENG_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_, "pixel outside the texture");
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = toByte(c.r);
    pixels_[i + 1] = toByte(c.g);
    pixels_[i + 2] = toByte(c.b);
    pixels_[i + 3] = toByte(c.a);
    ++version_;
}

Color Texture::getPixel(int x, int y) const {
    if (unpainted_) paintPending();
    ENG_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_, "pixel outside the texture");
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    // Values come back in steps of 1/255: 0.5 was stored as 128 and reads as about 0.502.
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

std::unique_ptr<Texture> Texture::fromDescription(std::string_view jsonText, std::string& error) {
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    auto t = std::make_unique<Texture>();
    try {
        // Checks without painting, so most mistakes show up at load and the pixels cost nothing
        // until they are used.
        if (!generate(*t, j, error, false)) return nullptr;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("bad value: ") + e.what();
        return nullptr;
    }
    return t;
}

bool Texture::decodeImage(Texture& t, const std::vector<uint8_t>& encoded, std::string& error) {
    int w = 0, h = 0, n = 0;
    const auto* bytes = encoded.data();
    // stb_image takes the length as an int, so larger sizes are capped rather than converted out
    // of range.
    const int size = static_cast<int>(std::min<size_t>(encoded.size(), INT32_MAX));
    // The size from the header first: a huge image is refused before it is decoded.
    if (stbi_info_from_memory(bytes, size, &w, &h, &n) && (w > kMaxSize || h > kMaxSize)) {
        error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " is past " + std::to_string(kMaxSize) +
                "x" + std::to_string(kMaxSize);
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; `n` reports the file's own channel count.
    stbi_uc* data = stbi_load_from_memory(bytes, size, &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = why ? why : "cannot read the image";
        return false;
    }
    // Members are written directly instead of through reset, which would drop the recipe and raise
    // the version. Both are left to the callers.
    t.width_ = w;
    t.height_ = h;
    t.pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    // Files store the top row first; textures keep the bottom row first.
    for (int y = 0; y < h; ++y)
        std::copy(data + static_cast<size_t>(h - 1 - y) * row, data + static_cast<size_t>(h - y) * row,
                  t.pixels_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    stbi_image_free(data);
    return true;
}

std::unique_ptr<Texture> Texture::fromImageFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the image";
        return nullptr;
    }
    // The file's bytes are kept (a tenth of the decoded picture or less), so
    // the picture can be given back once uploaded and decoded again if needed.
    auto recipe = std::make_shared<Recipe>();
    // An empty file gives no bytes and fails in decodeImage, so a recipe kept from here has
    // encoded data.
    recipe->encoded.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto t = std::make_unique<Texture>();
    // Unlike a description, an image is decoded at load, so a broken file is reported here with
    // its path.
    if (!decodeImage(*t, recipe->encoded, error)) {
        error = path + ": " + error;
        return nullptr;
    }
    // Reading through stream iterators grows the vector in steps and can leave spare room, and
    // these bytes live as long as the recipe.
    recipe->encoded.shrink_to_fit();
    t->recipe_ = std::move(recipe);
    ++t->version_;
    return t;
}

// Names must match exactly; others give nullptr. Built-in textures take the same road as described
// ones, so they too are painted on first use.
std::unique_ptr<Texture> Texture::builtIn(std::string_view name) {
    const char* desc = nullptr;
    if (name == "White") desc = R"({"type":"solid","width":4,"height":4,"color":[1,1,1,1]})";
    else if (name == "Black") desc = R"({"type":"solid","width":4,"height":4,"color":[0,0,0,1]})";
    else if (name == "Grey") desc = R"({"type":"solid","width":4,"height":4,"color":[0.5,0.5,0.5,1]})";
    else if (name == "Checker") desc = R"({"type":"checker","width":64,"height":64,"cells":8,"colorA":[0.8,0.8,0.8],"colorB":[0.35,0.35,0.35]})";
    else if (name == "Noise") desc = R"({"type":"noise","width":128,"height":128,"scale":10,"colorA":[1,1,1],"colorB":[0.55,0.55,0.55]})";
    else if (name == "Circle") desc = R"({"type":"circle","width":128,"height":128,"color":[1,1,1,1],"wrap":"clamp"})";
    else if (name == "Ring") desc = R"({"type":"ring","width":128,"height":128,"color":[1,1,1,1],"thickness":10,"wrap":"clamp"})";
    else if (name == "RoundedRect") desc = R"({"type":"roundedRect","width":64,"height":64,"radius":16,"color":[1,1,1,1],"wrap":"clamp"})";
    if (!desc) return nullptr;
    std::string error;
    auto t = fromDescription(desc, error);
    ENG_ASSERT(t != nullptr, "built-in texture description is broken");
    return t;
}

}  // namespace eng
