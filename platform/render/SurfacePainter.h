#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Texture;

// Paints a worn building surface: a base pattern, then the wear a run-down
// place collects, so a level designer can make a room's walls and floors look
// used without painting images:
//
//   {"type": "surface", "width": 256, "height": 256, "seed": 4,
//    "base": "tiles", "tiles": [4, 4], "joint": 0.05,
//    "colorA": [0.62, 0.64, 0.6], "colorB": [0.5, 0.52, 0.5], "jointColor": [0.2, 0.2, 0.19],
//    "grime": 0.6, "rust": 0.3, "stains": 0.4, "cracks": 0.2}
//
// base      plain | concrete | tiles | panels | bricks | planks
// tiles     [across, down] pieces of the pattern (tiles, panels, bricks, boards)
// joint     the gap between pieces, a fraction of a piece (0 .. 0.45)
// colorA/B  the pieces' colours; each piece takes its own mix of the two
// grime     dark dirt, heaviest at the bottom (v = 0) and in the joints
// rust      orange-brown streaks running down from the top and the joints
// stains    large blotches of `stainColor` (default dark brown)
// cracks    thin dark cracks
// The wear amounts are 0 .. 1 (0, the default, leaves the pattern clean).
// Every noise repeats with the texture, so a tiled surface shows no seam.
class SurfacePainter {
public:
    // False with `error` naming the setting ("at /grime: ...") on a bad value.
    static bool check(const nlohmann::json& j, std::string& error);
    static bool paint(Texture& t, const nlohmann::json& j, uint32_t seed, std::string& error);
};

}  // namespace eng
