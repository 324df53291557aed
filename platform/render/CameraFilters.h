#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"

namespace eng {

class Camera;

// Image effects on a camera: each is a post-process pass that runs while the
// component is enabled on an active camera object. The game switches them
// through the enabled flag (drone view).

// An LED television: the picture broken into glowing cells with dark gaps and
// faint scan lines.
class LedTvFilter : public Component {
    ENG_COMPONENT(LedTvFilter)
public:
    float cellSize = 4;          // reference pixels per LED cell
    float gap = 0.25f;           // dark fraction between cells
    float brightness = 1.35f;
    float scanlineStrength = 0.25f;

    void fields(FieldVisitor& f) override;
};

// Night vision: the picture's brightness amplified into a green tint with
// grain and a dark rim.
class NightVisionFilter : public Component {
    ENG_COMPONENT(NightVisionFilter)
public:
    Color tint{0.25f, 1.0f, 0.3f, 1};
    float gain = 3.0f;
    float noise = 0.12f;
    float vignette = 0.55f;

    void fields(FieldVisitor& f) override;
};

enum class PostPass : int32_t { LedTv = 0, NightVision = 1 };

// The passes a camera's image goes through, in order (LED television first,
// so the night vision's grain is not cut into cells). `out` is cleared.
void postPassesFor(const Camera& camera, std::vector<PostPass>& out);

}  // namespace eng
