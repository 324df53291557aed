/*
 * Turns a pair of GLSL sources into a linked program. Each stage is compiled on its own, and any
 * failure puts the driver's log in the error string, frees what was made so far and returns 0.
 */
#include "platform/render/ShaderProgram.h"

#ifdef __EMSCRIPTEN__
#include <cstring>
#include <string>
#endif

namespace eng::rendering {

using namespace gl;

namespace {

GLuint compile(GLenum kind, const char* src, std::string& error) {
#ifdef __EMSCRIPTEN__
    // WebGL2 speaks GLSL ES 3.00, which the shaders are written within; only
    // the version line and the precision it leaves open differ.
    constexpr const char kDesktop[] = "#version 330 core";
    // Declared outside the if because src points into it until ShaderSource has copied the text.
    std::string es;
    if (std::strncmp(src, kDesktop, sizeof kDesktop - 1) == 0) {
        es = std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") +
             (src + sizeof kDesktop - 1);
        src = es.c_str();
    }
#endif
    GLuint s = CreateShader(kind);
    ShaderSource(s, 1, &src, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed and filled to one byte less than its size, so the log ends in a null even if the
        // driver writes nothing.
        char log[2048] = {0};
        GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        DeleteShader(v);
        return 0;
    }
    GLuint p = CreateProgram();
    AttachShader(p, v);
    AttachShader(p, f);
    LinkProgram(p);
    // GL keeps an attached shader alive until its program goes, so deleting the program later
    // frees the shaders too.
    DeleteShader(v);
    DeleteShader(f);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        GetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace eng::rendering
