/*
 * Paints a JSON list of shapes into a texture on the CPU. Each entry is parsed into a Shape
 * measured in pixels, then every pixel centre is tested against the shape's signed distance, which
 * gives an antialiased coverage for blending or erasing. Shapes are laid down in list order, later
 * ones over earlier ones. Lengths in the JSON are fractions of the texture's shorter side.
 */
#include "platform/render/ShapePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/MathTypes.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Texture.h"

namespace eng {

namespace {

using Json = nlohmann::json;

// The defaults are in JSON units and parse scales them along with the values read. On a 200 by 100
// texture the unit is 100, so the default centre becomes (50, 50), which is not the middle of the
// wide side.
struct Shape {
    enum Kind { Circle, Ring, Rect, Line, Polygon } kind = Circle;
    Vec2 center{0.5f, 0.5f}, radii{0, 0}, size{0, 0}, from{0, 0}, to{0, 0};
    float radius = 0, thickness = 0, width = 0, cos = 1, sin = 0, strokeWidth = 0;
    std::vector<Vec2> points;
    Color color = Color::white(), stroke = Color::clear();
    bool hasStroke = false, erase = false;
};

// A missing key counts as success and leaves the default in out; only a value of the wrong kind
// fails. The keyed vec2 and color below work the same way.
bool number(const Json& j, const char* key, float& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string("\"") + key + "\" is not a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

bool vec2(const Json& v, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool vec2(const Json& j, const char* key, Vec2& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!vec2(*it, out)) {
        error = std::string("\"") + key + "\" is not [x, y]";
        return false;
    }
    return true;
}

bool color(const Json& j, const char* key, Color& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!parseColor(*it, out)) {
        error = std::string("\"") + key + "\" is not a colour";
        return false;
    }
    return true;
}

// Reads one entry, with places and sizes turned into pixels.
bool parse(const Json& j, float unit, Shape& s, std::string& error) {
    if (!j.is_object()) {
        error = "a shape is a JSON object";
        return false;
    }
    const std::string kind = j.value("shape", std::string());
    if (kind == "circle")
        s.kind = Shape::Circle;
    else if (kind == "ring")
        s.kind = Shape::Ring;
    else if (kind == "rect")
        s.kind = Shape::Rect;
    else if (kind == "line")
        s.kind = Shape::Line;
    else if (kind == "polygon")
        s.kind = Shape::Polygon;
    else {
        error = "unknown shape \"" + kind + "\"";
        return false;
    }
    float rotation = 0;
    if (!vec2(j, "center", s.center, error) || !vec2(j, "size", s.size, error) || !vec2(j, "from", s.from, error) ||
        !vec2(j, "to", s.to, error) || !number(j, "radius", s.radius, error) ||
        !number(j, "thickness", s.thickness, error) || !number(j, "width", s.width, error) ||
        !number(j, "rotation", rotation, error) || !number(j, "strokeWidth", s.strokeWidth, error) ||
        !color(j, "color", s.color, error) || !color(j, "stroke", s.stroke, error))
        return false;
    // A single radius serves both axes unless "radii" replaces it, so this has to follow the
    // reading of radius and come before the scaling.
    s.radii = {s.radius, s.radius};
    if (!vec2(j, "radii", s.radii, error)) return false;
    if (auto it = j.find("points"); it != j.end()) {
        if (!it->is_array()) {
            error = "\"points\" is not a list of [x, y]";
            return false;
        }
        for (const Json& p : *it) {
            Vec2 v;
            if (!vec2(p, v)) {
                error = "\"points\" is not a list of [x, y]";
                return false;
            }
            s.points.push_back(v * unit);
        }
    }
    // distance reads the first point without a check, so a polygon must never get through with an
    // empty list.
    if (s.kind == Shape::Polygon && s.points.size() < 3) {
        error = "a polygon needs three points or more";
        return false;
    }
    // The presence of the key turns the stroke on, whatever its colour or width.
    s.hasStroke = j.contains("stroke");
    s.erase = j.value("erase", false);
    s.center *= unit;
    s.radii *= unit;
    s.size *= unit;
    s.from *= unit;
    s.to *= unit;
    s.radius *= unit;
    s.thickness *= unit;
    s.width *= unit;
    s.strokeWidth *= unit;
    s.cos = std::cos(glm::radians(rotation));
    s.sin = std::sin(glm::radians(rotation));
    return true;
}

// Signed distance in pixels from p to the shape's edge, negative inside.
float distance(const Shape& s, Vec2 p) {
    // Into the shape's own frame (its rotation undone).
    const Vec2 d = p - s.center;
    // Lines and polygons measure from p itself, so center and rotation do not affect them.
    const Vec2 q{d.x * s.cos + d.y * s.sin, -d.x * s.sin + d.y * s.cos};
    switch (s.kind) {
        case Shape::Circle: {
            const float rx = std::max(s.radii.x, 1e-3f), ry = std::max(s.radii.y, 1e-3f);
            // Exact for a circle, an approximation for an ellipse: with radii 20 and 10, a point
            // 30 out along the long axis gives (1.5 - 1) * 10 = 5 although the edge is 10 away.
            // The sign and the zero at the edge are right.
            return (glm::length(Vec2(q.x / rx, q.y / ry)) - 1) * std::min(rx, ry);
        }
        case Shape::Ring:
            return std::abs(glm::length(q) - s.radius) - s.thickness * 0.5f;
        case Shape::Rect: {
            const float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
            const float r = std::clamp(s.radius, 0.0f, std::min(hx, hy));
            const float ax = std::abs(q.x) - (hx - r), ay = std::abs(q.y) - (hy - r);
            // The box is shrunk by the corner radius and grown back by the final subtraction. For
            // a 40 by 20 rect with radius 5, the point (20, 0) has ax 5 and ay -5, giving 5 + 0 -
            // 5 = 0, on the edge.
            return glm::length(Vec2(std::max(ax, 0.0f), std::max(ay, 0.0f))) + std::min(std::max(ax, ay), 0.0f) - r;
        }
        case Shape::Line: {
            const Vec2 pa = p - s.from, ba = s.to - s.from;
            const float len2 = glm::dot(ba, ba);
            // Clamping to the two ends gives round caps; a line of no length becomes a dot.
            const float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
            return glm::length(pa - ba * h) - s.width * 0.5f;
        }
        case Shape::Polygon: {
            // Nearest edge for the size, crossings for the sign.
            const std::vector<Vec2>& v = s.points;
            float best = glm::dot(p - v[0], p - v[0]);
            bool inside = false;
            // j trails i and starts at the last point, so the closing edge is included.
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                const Vec2 e = v[j] - v[i], w = p - v[i];
                const float h = std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-6f), 0.0f, 1.0f);
                const Vec2 b = w - e * h;
                best = std::min(best, glm::dot(b, b));
                // Passes only if the ends lie on different sides of p.y, so a horizontal edge is
                // skipped and the division cannot be by zero. Each crossing flips inside, so an
                // area the outline covers twice counts as outside.
                if ((v[i].y > p.y) != (v[j].y > p.y) &&
                    p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                    inside = !inside;
            }
            return inside ? -std::sqrt(best) : std::sqrt(best);
        }
    }
    return 1e9f;
}

// Colours are not premultiplied, hence the division by the resulting alpha. Two alphas of 0.5 give
// 0.75, with the source weighing two thirds.
Color over(const Color& src, const Color& dst) {
    const float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return Color::clear();
    auto mixChannel = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {mixChannel(src.r, dst.r), mixChannel(src.g, dst.g), mixChannel(src.b, dst.b), a};
}

}  // namespace

// An error stops at the offending entry, and the shapes before it stay painted. An empty list
// succeeds.
bool ShapePainter::paint(Texture& t, const Json& shapes, std::string& error) {
    if (!shapes.is_array()) {
        error = "\"shapes\" is not a list";
        return false;
    }
    const int w = t.width(), h = t.height();
    const float unit = static_cast<float>(std::min(w, h));
    for (size_t i = 0; i < shapes.size(); ++i) {
        Shape s;
        if (!parse(shapes[i], unit, s, error)) {
            error = "shapes[" + std::to_string(i) + "]: " + error;
            return false;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = distance(s, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                // Spreads the edge over one pixel: a centre right on it is half covered, half a
                // pixel inside is full, half a pixel outside is nothing.
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover <= 0) continue;
                Color dst = t.getPixel(x, y);
                if (s.erase) {
                    dst.a *= 1 - cover;
                    t.setPixel(x, y, dst);
                    continue;
                }
                Color src = s.color;
                // The stroke lies inside the edge. With a width of 4, d = -1 gives 0 and the
                // stroke colour, while d = -6 gives 1 and the fill.
                if (s.hasStroke) src = lerp(s.stroke, s.color, std::clamp(0.5f - (d + s.strokeWidth), 0.0f, 1.0f));
                src.a *= cover;
                t.setPixel(x, y, over(src, dst));
            }
    }
    return true;
}

}  // namespace eng
