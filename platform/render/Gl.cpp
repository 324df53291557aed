/*
 * Defines the GL function pointers and fills them through the caller's lookup function, both
 * generated from the header's one list.
 */
#include <string>

#include "platform/render/Gl.h"

namespace eng::gl {

#define ENG_GL_DEFINE(T, N) PFNGL##T##PROC N = nullptr;
ENG_GL_FUNCTIONS(ENG_GL_DEFINE)
#undef ENG_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool load(void* (*getProc)(const char*), std::string& error) {
// The first missing name ends the load: pointers after it are left as they were and `gLoaded` is
// not set.
#define ENG_GL_LOAD(T, N)                                                   \
    N = reinterpret_cast<PFNGL##T##PROC>(getProc("gl" #N));                 \
    if (!N) {                                                               \
        error = "the GL driver lacks gl" #N;                                \
        return false;                                                       \
    }
    ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
    gLoaded = true;
    return true;
}

bool loaded() { return gLoaded; }

}  // namespace eng::gl
