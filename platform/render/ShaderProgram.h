#pragma once
// Compiling and linking GLSL programs.
// Internal to the renderer: nothing outside platform/render includes this.
#include <string>

#include "platform/render/Gl.h"

namespace eng::rendering {

// The linked program, or 0 with `error` holding the driver's log.
GLuint link(const char* vs, const char* fs, std::string& error);

}  // namespace eng::rendering
