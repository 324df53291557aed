#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Texture;

// Paints a list of simple shapes over a texture, one after another, each
// smoothed over one pixel, so icons and signs can be written as data:
//
//   {"type": "shapes", "width": 64, "height": 64, "background": [0, 0, 0, 0],
//    "shapes": [
//      {"shape": "ring", "center": [0.3, 0.5], "radius": 0.18, "thickness": 0.09,
//       "color": "#ffd040", "stroke": "#5a3c00", "strokeWidth": 0.03},
//      {"shape": "rect", "center": [0.65, 0.5], "size": [0.5, 0.1], "color": "#ffd040"}]}
//
// Places and sizes are in units of the texture's shorter side, from its
// bottom left corner, y up. Shapes:
//   circle   center, radius, or radii [rx, ry] for an ellipse; rotation
//   ring     center, radius (of the middle of the band), thickness
//   rect     center, size [w, h], radius (of the corners), rotation
//   line     from, to, width (round ends)
//   polygon  points [[x, y], ...] (three or more, either winding)
// Every shape takes `color` (default white), an optional `stroke` colour
// drawn `strokeWidth` wide inside its edge, `rotation` in degrees
// anticlockwise about its centre where it has one, and `"erase": true` to
// cut the shape out of what is already painted instead of painting it.
class ShapePainter {
public:
    // False with `error` naming the shape ("shapes[2]: ...") on a bad entry.
    static bool paint(Texture& t, const nlohmann::json& shapes, std::string& error);
};

}  // namespace eng
