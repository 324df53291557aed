/*
 * Keeps an RGBA pixel buffer, top row first, and blends shapes into it in the order they are
 * drawn. Rectangles work out their own pixel coverage; discs, rings, lines and polygons hand a
 * signed distance to one shared filler; text becomes small rectangles. All of these end in one
 * blend that also makes the pixel opaque, so the corner rounding, which writes alpha directly, has
 * to come after the last drawing call. Saving flips a copy of the rows and leaves the picture as
 * it was.
 */
#pragma once
// A small RGBA canvas for the map generator's plan pictures: filled shapes
// with soft edges, thick lines and a built-in bitmap font, written as PNG.
// Everything is plain arithmetic on the pixels, so the same plan gives the
// same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

#include "platform/render/Window.h"

struct Rgba {
    uint8_t r, g, b, a = 255;
};

// "#rrggbb" to a colour; anything else is magenta, loud on purpose.
inline Rgba rgbaOf(const char* hex) {
    unsigned v = 0xff00ff;
    if (hex && hex[0] == '#') v = static_cast<unsigned>(std::strtoul(hex + 1, nullptr, 16));
    // Each cast keeps the low eight bits of the shifted number: #ff8000 gives 255, 128, 0.
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
}

class PlanPicture {
public:
    PlanPicture(int width, int height, Rgba background) : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) put(x, y, background, 1);
    }
    int width() const { return w_; }
    int height() const { return h_; }

    void rect(double x0, double y0, double x1, double y1, Rgba c) {
        for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min(h_, static_cast<int>(std::ceil(y1))); ++y)
            for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min(w_, static_cast<int>(std::ceil(x1))); ++x) {
                // Overlap of this pixel with the rectangle, across and then down; the product is
                // its coverage. With x0 = 2.25, pixel 2 gets 0.75 across. A reversed rectangle
                // gives negative overlaps, clamped to nothing.
                const double cx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
                const double cy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
                put(x, y, c, std::clamp(cx, 0.0, 1.0) * std::clamp(cy, 0.0, 1.0));
            }
    }
    void frame(double x0, double y0, double x1, double y1, double t, Rgba c) {
        rect(x0, y0, x1, y0 + t, c);
        rect(x0, y1 - t, x1, y1, c);
        // The sides stop where the top and bottom strips begin, so a translucent colour is not
        // blended twice in the corners.
        rect(x0, y0 + t, x0 + t, y1 - t, c);
        rect(x1 - t, y0 + t, x1, y1 - t, c);
    }
    void disc(double cx, double cy, double r, Rgba c) {
        shape(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, c, [&](double x, double y) { return r - std::hypot(x - cx, y - cy); });
    }
    void ring(double cx, double cy, double r, double t, Rgba c) {
        shape(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, c,
              [&](double x, double y) { return t / 2 - std::abs(std::hypot(x - cx, y - cy) - r); });
    }
    void line(double x0, double y0, double x1, double y1, double t, Rgba c) {
        // Half the thickness plus a pixel for the soft edge. Measuring the distance to the segment
        // rounds the ends, and a line of no length becomes a dot.
        const double pad = t / 2 + 1;
        shape(std::min(x0, x1) - pad, std::min(y0, y1) - pad, std::max(x0, x1) + pad, std::max(y0, y1) + pad, c,
              [&](double x, double y) { return t / 2 - segmentDistance(x, y, x0, y0, x1, y1); });
    }
    // A convex polygon, points in either winding.
    void polygon(const std::vector<std::pair<double, double>>& p, Rgba c) {
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (auto [x, y] : p) minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        // Twice the signed area; only its sign is used, so that inside is positive for either
        // winding. For (0,0), (4,0), (4,4), (0,4) it is 32.
        double area = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const auto& a = p[i];
            const auto& b = p[(i + 1) % p.size()];
            area += a.first * b.second - b.first * a.second;
        }
        const double sign = area < 0 ? -1 : 1;
        shape(minX - 1, minY - 1, maxX + 1, maxY + 1, c, [&](double x, double y) {
            double inside = 1e9;
            for (size_t i = 0; i < p.size(); ++i) {
                const auto& a = p[i];
                const auto& b = p[(i + 1) % p.size()];
                const double ex = b.first - a.first, ey = b.second - a.second, len = std::hypot(ex, ey);
                // A repeated point makes an edge without direction, and dividing by its zero
                // length would spoil the result.
                if (len <= 0) continue;
                // Distance to this edge's line, the smallest over the edges being kept: in that
                // square the point (1, 2) gets 2, 3, 2 and 1, so 1.
                inside = std::min(inside, sign * (ex * (y - a.second) - ey * (x - a.first)) / len);
            }
            return inside;
        });
    }

    // The bitmap font is 7 pixels high at scale 1 (with descenders a few more).
    static double textWidth(const std::string& s, double scale) {
        std::string t = s;
        return stb_easy_font_width(t.data()) * scale;
    }
    void text(double x, double y, const std::string& s, double scale, Rgba c) {
        std::string t = s;
        // A quad takes 64 bytes, so this allows more than four quads a character; the printer
        // stops when the buffer is full.
        std::vector<char> buf(t.size() * 300 + 64);
        unsigned char col[4] = {255, 255, 255, 255};
        const int quads = stb_easy_font_print(0, 0, t.data(), col, buf.data(), static_cast<int>(buf.size()));
        for (int q = 0; q < quads; ++q) {
            // Floats 0 and 1 belong to the first vertex, 8 and 9 to the third, which is the
            // opposite corner.
            const float* v = reinterpret_cast<const float*>(buf.data() + static_cast<size_t>(q) * 64);
            // Four vertices of 16 bytes: x, y, z and a colour.
            const double qx0 = v[0], qy0 = v[1], qx1 = v[8], qy1 = v[9];
            rect(x + std::min(qx0, qx1) * scale, y + std::min(qy0, qy1) * scale, x + std::max(qx0, qx1) * scale,
                 y + std::max(qy0, qy1) * scale, c);
        }
    }
    // Text on a dark plate, readable over any floor.
    void label(double x, double y, const std::string& s, double scale, Rgba c, Rgba plate) {
        const double w = textWidth(s, scale);
        rect(x - 2, y - 2, x + w + 1, y + 8 * scale + 1, plate);
        text(x, y, s, scale, c);
    }

    // Clears the corners outside a rounded rectangle the size of the picture.
    void roundCorners(double radius) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Nearest point of the rectangle inset by the radius; only pixels in the corners
                // lie further than the radius from it. std::clamp needs the radius to be at most
                // half of each side. With radius 10, the centre of pixel (0, 0) is 13.4 from (10,
                // 10), so its alpha becomes 0.
                const double cx = std::clamp(x + 0.5, radius, w_ - radius), cy = std::clamp(y + 0.5, radius, h_ - radius);
                const double outside = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius;
                if (outside > -0.5) {
                    uint8_t& alpha = px_[(static_cast<size_t>(y) * w_ + x) * 4 + 3];
                    alpha = static_cast<uint8_t>(std::lround(alpha * std::clamp(0.5 - outside, 0.0, 1.0)));
                }
            }
    }

    bool save(const std::string& path, std::string& error) const {
        // The writer takes the bottom row first.
        const size_t row = static_cast<size_t>(w_) * 4;
        std::vector<uint8_t> up(px_.size());
        for (int y = 0; y < h_; ++y)
            std::copy(px_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                      px_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                      up.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(h_ - 1 - y)));
        return eng::writePng(path, up, w_, h_, error);
    }

private:
    static double segmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
        const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
    }
    // Fills where `inside` (a signed distance in pixels, positive inside) is
    // positive at the pixel's centre, with a one-pixel soft edge.
    template <class F>
    void shape(double x0, double y0, double x1, double y1, Rgba c, F inside) {
        for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min(h_, static_cast<int>(std::ceil(y1))); ++y)
            for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min(w_, static_cast<int>(std::ceil(x1))); ++x) {
                // Coverage follows the distance at the centre: 0.5 or more is full, 0 is half, and
                // -0.5 or less is skipped.
                const double d = inside(x + 0.5, y + 0.5);
                if (d > -0.5) put(x, y, c, std::min(1.0, d + 0.5));
            }
    }
    void put(int x, int y, Rgba c, double coverage) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
        uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        // Half coverage of a colour with alpha 128 gives about 0.25, so 200 over 0 becomes 50.
        const double a = coverage * c.a / 255.0;
        auto mix = [a](uint8_t under, uint8_t over) {
            return static_cast<uint8_t>(std::lround(under + (over - under) * a));
        };
        p[0] = mix(p[0], c.r);
        p[1] = mix(p[1], c.g);
        p[2] = mix(p[2], c.b);
        p[3] = 255;
    }

    int w_, h_;
    std::vector<uint8_t> px_;
};
