/*
 * Paints a worn surface pixel by pixel from a JSON description. read fills a Settings and stops at
 * the first bad value; check does just that, while paint goes on to draw. For a pixel, baseColour
 * gives the clean pattern and, where the base is made of pieces, its Piece; stains, rust, grime
 * and cracks then go over it in that order. Randomness comes from hashCell with offsets added to
 * the seed to keep the layers apart, so the same settings, seed and size repeat the same picture.
 */
#include "platform/render/SurfacePainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/RenderAssets.h"
#include "platform/render/Texture.h"

namespace eng {

namespace {

// Hashes a cell to 0 .. 1, both ends included. Unsigned arithmetic makes overflow well defined,
// and the 24 bits kept fit a float exactly.
float hashCell(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

int wrapIndex(int i, int period) {
    // The remainder takes the sign of `i`: -1 % 4 is -1, which becomes 3. `period` must be above
    // zero.
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// Value noise whose lattice repeats every (fx, fy) cells across the texture,
// so the picture tiles without a seam.
float periodicNoise(float u, float v, int fx, int fy, uint32_t seed) {
    const float x = u * static_cast<float>(fx), y = v * static_cast<float>(fy);
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float tx = x - static_cast<float>(xi), ty = y - static_cast<float>(yi);
    // These weights are flat at both ends of a cell, so no creases show along the lattice.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    // With fx = 4 the last cell blends corner 3 with corner 0, the one the first cell starts from.
    const int x0 = wrapIndex(xi, fx), x1 = wrapIndex(xi + 1, fx);
    const int y0 = wrapIndex(yi, fy), y1 = wrapIndex(yi + 1, fy);
    const float a = hashCell(x0, y0, seed), b = hashCell(x1, y0, seed);
    const float c = hashCell(x0, y1, seed), d = hashCell(x1, y1, seed);
    const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

// Adds noise at doubling frequency and halving strength. Three octaves weigh 0.5 + 0.25 + 0.125 =
// 0.875, and dividing by that sum brings the result back to 0 .. 1. Whole frequencies stay whole
// when doubled, so the sum still tiles. Needs at least one octave.
float fbm(float u, float v, int freq, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * periodicNoise(u, v, freq, freq, seed + static_cast<uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        freq *= 2;
    }
    return sum / norm;
}

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Channels may pass 1 here; they are clamped when setPixel turns them into bytes.
Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

enum class Base { Plain, Concrete, Tiles, Panels, Bricks, Planks };

// The defaults stand for keys the description leaves out. `across` and `down` must stay at 1 or
// more, as they serve as wrap periods.
struct Settings {
    Base base = Base::Plain;
    int across = 4, down = 4;
    float joint = 0.05f;
    Color a{0.6f, 0.6f, 0.58f, 1}, b{0.46f, 0.46f, 0.44f, 1};
    Color jointColor{0.18f, 0.18f, 0.17f, 1};
    Color rustColor{0.42f, 0.2f, 0.07f, 1};
    Color stainColor{0.2f, 0.15f, 0.09f, 1};
    float grime = 0, rust = 0, stains = 0, cracks = 0;
};

// A missing key succeeds and leaves the default in `out`. Both limits are inclusive, and `out` is
// written after the value has passed.
bool amount(const nlohmann::json& j, const char* key, float lo, float hi, float& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi) {
        // to_string gives six decimals, so four characters turn 0.45 into "0.45" and 1 into
        // "1.00".
        error = std::string("at /") + key + ": " + it->dump() + " is not a number " + std::to_string(lo).substr(0, 4) +
                " .. " + std::to_string(hi).substr(0, 4);
        return false;
    }
    out = it->get<float>();
    return true;
}

bool colour(const nlohmann::json& j, const char* key, Color& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!parseColor(*it, out)) {
        error = std::string("at /") + key + ": " + it->dump() + " is not a colour";
        return false;
    }
    return true;
}

// Settings are stored as they pass, so after a failure `s` may be half filled and must not be
// used.
bool read(const nlohmann::json& j, Settings& s, std::string& error) {
    static constexpr std::array<std::pair<const char*, Base>, 6> kBases{{{"plain", Base::Plain},
                                                                          {"concrete", Base::Concrete},
                                                                          {"tiles", Base::Tiles},
                                                                          {"panels", Base::Panels},
                                                                          {"bricks", Base::Bricks},
                                                                          {"planks", Base::Planks}}};
    if (auto it = j.find("base"); it != j.end()) {
        // A value that is not a string also ends up as "not found", so both mistakes share one
        // message.
        const auto found = it->is_string() ? std::find_if(kBases.begin(), kBases.end(),
                                                          [&](const auto& e) { return *it == e.first; })
                                           : kBases.end();
        if (found == kBases.end()) {
            error = "at /base: " + it->dump() + " is not one of plain, concrete, tiles, panels, bricks, planks";
            return false;
        }
        s.base = found->second;
    }
    if (auto it = j.find("tiles"); it != j.end()) {
        // The range is tested on the double, before get<int>. 4.0 counts as whole, 4.5 does not.
        const auto whole = [](const nlohmann::json& n) {
            return n.is_number() && std::isfinite(n.get<double>()) && n.get<double>() == std::floor(n.get<double>()) &&
                   n.get<double>() >= 1 && n.get<double>() <= 64;
        };
        if (!it->is_array() || it->size() != 2 || !whole((*it)[0]) || !whole((*it)[1])) {
            error = "at /tiles: " + it->dump() + " is not [across, down], whole numbers 1 .. 64";
            return false;
        }
        s.across = (*it)[0].get<int>();
        s.down = (*it)[1].get<int>();
    }
    // The chain stops at the first failure, so `error` names the first bad key in this order.
    return amount(j, "joint", 0, 0.45f, s.joint, error) && amount(j, "grime", 0, 1, s.grime, error) &&
           amount(j, "rust", 0, 1, s.rust, error) && amount(j, "stains", 0, 1, s.stains, error) &&
           amount(j, "cracks", 0, 1, s.cracks, error) && colour(j, "colorA", s.a, error) &&
           colour(j, "colorB", s.b, error) && colour(j, "jointColor", s.jointColor, error) &&
           colour(j, "rustColor", s.rustColor, error) && colour(j, "stainColor", s.stainColor, error);
}

// Where a pixel falls in the pattern: which piece, where inside it (0..1),
// and how much of it is joint.
struct Piece {
    // Indices are wrapped, so a piece cut by the texture's edge hashes to the same colour on both
    // sides.
    int ix = 0, iy = 0;
    float lu = 0, lv = 0;
    // 0 inside the piece, 1 in the joint; stays 0 for plain and concrete.
    float joint = 0;
};

Piece pieceAt(const Settings& s, float u, float v, uint32_t seed, float pixel) {
    Piece p;
    float fu = u * static_cast<float>(s.across), fv = v * static_cast<float>(s.down);
    const int row = static_cast<int>(std::floor(fv));
    // With 4 across, an odd row runs from 0.5 to 4.5; the half brick past 4 wraps to index 0 and
    // completes the one at the left edge.
    if (s.base == Base::Bricks && (row & 1)) fu += 0.5f;
    // Boards end at a different place on each row, as laid boards do.
    if (s.base == Base::Planks) fu += hashCell(wrapIndex(row, s.down), 0, seed + 5);
    p.ix = wrapIndex(static_cast<int>(std::floor(fu)), s.across);
    p.iy = wrapIndex(row, s.down);
    p.lu = fu - std::floor(fu);
    p.lv = fv - std::floor(fv);
    // Two neighbours share a joint, so a joint of 0.05 takes 0.025 from each.
    const float half = s.joint * 0.5f;
    // A pixel's size in piece units, so joints stay soft but sharp at any size.
    const float soft = pixel * static_cast<float>(std::max(s.across, s.down));
    const float eu = std::min(p.lu, 1 - p.lu), ev = std::min(p.lv, 1 - p.lv);
    float edge = std::min(eu, ev);
    if (s.base == Base::Planks) edge = std::min(ev, eu * 4);  // board ends are narrower than the gaps between boards
    // With no joint the smoothstep would still leave a soft line at the piece's edge, so it is
    // skipped.
    p.joint = half > 0 ? 1 - smoothstep(half, half + soft, edge) : 0;
    return p;
}

// Plain and concrete return early and leave `piece` at its defaults, which the wear in paint reads
// as "no joint".
Color baseColour(const Settings& s, float u, float v, uint32_t seed, float pixel, Piece& piece) {
    if (s.base == Base::Plain) return lerp(s.a, s.b, 0.6f * fbm(u, v, 4, 3, seed));
    if (s.base == Base::Concrete) {
        Color c = lerp(s.b, s.a, fbm(u, v, 8, 4, seed));
        // Cells are one pixel long on the texture's longer side; roughly 1.5 in a hundred turn
        // into dark specks.
        const float speck = hashCell(static_cast<int>(u / pixel), static_cast<int>(v / pixel), seed + 3);
        if (speck > 0.985f) c = scaled(c, 0.6f);
        return c;
    }
    piece = pieceAt(s, u, v, seed, pixel);
    Color c = lerp(s.a, s.b, hashCell(piece.ix, piece.iy, seed + 1));
    if (s.base == Base::Planks) {
        // Grain runs along the boards.
        const float grain = periodicNoise(u, v, 2 * s.across, 24 * s.down, seed + 9);
        c = scaled(c, 0.82f + 0.3f * grain);
    } else {
        c = scaled(c, 0.92f + 0.16f * fbm(u, v, 16, 2, seed + 2));
    }
    if (s.base == Base::Panels) {
        // A pressed edge: lit along the top and left, shaded along the bottom and right.
        const float band = std::max(s.joint * 1.5f, 0.04f);
        // v grows upwards, so lv near 1 is the top. In the top right corner both factors apply:
        // 1.12 * 0.8 = 0.896.
        if (piece.lv > 1 - band || piece.lu < band) c = scaled(c, 1.12f);
        if (piece.lv < band || piece.lu > 1 - band) c = scaled(c, 0.8f);
        // Rivets near the corners.
        const float ru = std::min(piece.lu, 1 - piece.lu) - band * 1.8f;
        const float rv = std::min(piece.lv, 1 - piece.lv) - band * 1.8f;
        if (ru * ru + rv * rv < band * band * 0.35f) c = scaled(c, 0.62f);
    }
    // The joint goes on last so that it covers the shading and grain beneath it.
    return lerp(c, s.jointColor, piece.joint);
}

// Cracks as a mask drawn by short random walks, wrapping at the edges.
std::vector<float> crackMask(const Settings& s, int w, int h, uint32_t seed) {
    std::vector<float> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
    // An amount of 0.2 gives 2 cracks; 0.04 rounds to 0 and is raised to 1.
    const int count = std::max(1, static_cast<int>(std::lround(s.cracks * 10)));
    for (int k = 0; k < count; ++k) {
        float x = hashCell(k, 1, seed + 61) * static_cast<float>(w);
        float y = hashCell(k, 2, seed + 61) * static_cast<float>(h);
        float angle = hashCell(k, 3, seed + 61) * 6.2831853f;
        // Steps are one pixel long, so on a 256 pixel side a crack takes 38 to 115 of them.
        const int length = static_cast<int>((0.15f + 0.3f * hashCell(k, 4, seed + 61)) * static_cast<float>(std::max(w, h)));
        for (int step = 0; step < length; ++step) {
            // Turning on every fourth step, by at most 0.45 radians, gives bends rather than
            // jitter.
            if (step % 4 == 0) angle += (hashCell(k, step, seed + 67) - 0.5f) * 0.9f;
            x += std::cos(angle);
            y += std::sin(angle);
            const int px = wrapIndex(static_cast<int>(x), w), py = wrapIndex(static_cast<int>(y), h);
            float& m = mask[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)];
            // A crack fades from 1 towards 0.5 along its length; where two cross, the stronger
            // mark stays.
            m = std::max(m, 1.0f - 0.5f * static_cast<float>(step) / static_cast<float>(length));
        }
    }
    return mask;
}

}  // namespace

bool SurfacePainter::check(const nlohmann::json& j, std::string& error) {
    Settings s;
    return read(j, s, error);
}

bool SurfacePainter::paint(Texture& t, const nlohmann::json& j, uint32_t seed, std::string& error) {
    Settings s;
    if (!read(j, s, error)) return false;
    const int w = t.width(), h = t.height();
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float pixel = 1.0f / std::max(fw, fh);
    // Walks touch pixels in no fixed order, so the whole mask has to exist before the pixel loop.
    // Empty means no cracks.
    const std::vector<float> cracks = s.cracks > 0 ? crackMask(s, w, h, seed) : std::vector<float>{};
    const bool tiled = s.base != Base::Plain && s.base != Base::Concrete;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampling at pixel centres keeps u and v strictly between 0 and 1.
            const float u = (static_cast<float>(x) + 0.5f) / fw, v = (static_cast<float>(y) + 0.5f) / fh;
            Piece piece;
            Color c = baseColour(s, u, v, seed, pixel, piece);
            if (s.stains > 0) {
                // Noise below 0.56 leaves no stain, which breaks the layer into separate blotches.
                const float st = smoothstep(0.56f, 0.7f, fbm(u, v, 3, 3, seed + 23)) * s.stains;
                c = lerp(c, s.stainColor, 0.7f * st);
            }
            if (s.rust > 0) {
                // Streaks hang from the top edge and from each piece's upper joint.
                const float column = smoothstep(0.55f, 0.85f, periodicNoise(u, 0.5f, 28, 1, seed + 41));
                const float reach = 0.25f + 0.5f * periodicNoise(u, 0.5f, 9, 1, seed + 43);
                // With a reach of 0.5 the streak is full at the top edge and gone at v = 0.5.
                float fall = std::clamp((v - (1 - reach)) / reach, 0.0f, 1.0f);
                if (tiled) fall = std::max(fall, 0.8f * std::clamp((piece.lv - 0.45f) / 0.55f, 0.0f, 1.0f));
                const float spots = smoothstep(0.7f, 0.86f, fbm(u, v, 10, 3, seed + 53));
                // Spots are added outside the product, so they can appear away from the streaks.
                const float r = s.rust * std::clamp(column * fall * (0.6f + 0.4f * fbm(u, v, 32, 2, seed + 47)) + spots, 0.0f, 1.0f);
                c = lerp(c, s.rustColor, 0.85f * r);
            }
            if (s.grime > 0) {
                const float dirt = smoothstep(0.35f, 0.8f, fbm(u, v, 6, 4, seed + 11));
                // 1 at the bottom, falling to 0.4 at the top.
                const float low = 0.4f + 0.6f * (1 - v) * (1 - v);
                const float g = s.grime * std::clamp(dirt * low + 0.5f * piece.joint, 0.0f, 1.0f);
                c = scaled(c, 1 - 0.7f * g);
            }
            if (!cracks.empty())
                c = scaled(c, 1 - 0.65f * cracks[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
            // Alpha in the described colours has no effect on the result; a surface is opaque.
            c.a = 1;
            t.setPixel(x, y, c);
        }
    return true;
}

}  // namespace eng
