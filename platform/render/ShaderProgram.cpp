#include "platform/render/ShaderProgram.h"

namespace eng::rendering {

using namespace gl;

namespace {

GLuint compile(GLenum kind, const char* src, std::string& error) {
    GLuint s = CreateShader(kind);
    ShaderSource(s, 1, &src, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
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
