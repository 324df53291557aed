#pragma once
// The renderer's GLSL, kept apart from the code that drives it.
// Internal to the renderer: nothing outside platform/render includes this.

namespace eng::rendering {

// Bodies without a #version line: each program variant puts its own
// defines (POINT_LIGHTS, UNLIT, VERTEX_LIT) in front.
extern const char* const kLitVertexBody;
extern const char* const kLitFragmentBody;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kPostVertex;
// Without a #version line: LED_TV and NIGHT_VISION (0 or 1) go in front.
extern const char* const kFilterFragmentBody;

}  // namespace eng::rendering
