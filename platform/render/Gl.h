/*
 * Declares a function pointer in `eng::gl` for each GL function in one macro list. The list is
 * expanded several times with a different macro passed as X: here to declare the pointers, in
 * Gl.cpp to define them as null and again to look them up. `load` has to return true before any of
 * them is called, since until then some or all may be null. Code that says `using namespace gl`
 * then calls them like ordinary functions, without the usual gl prefix.
 */
#pragma once
// GL entry points, loaded at run time through the window's loader (the
// offscreen EGL driver has no link-time GL). Only what GLES 3.0 also offers.
// Internal to the renderer: nothing outside platform/render includes this.
#include <GL/glcorearb.h>

#include <string>

// To add a GL function, add one entry here; its declaration, definition and loading follow from
// it. An entry holds the name twice because the preprocessor cannot change case: the capitals form
// the pointer type from glcorearb.h, the second spelling names the pointer and the string looked
// up. X(CLEAR, Clear) becomes `PFNGLCLEARPROC Clear`, loaded from "glClear". Each entry is
// required, so one that a driver lacks makes the whole `load` fail there. All lines but the last
// must end in a backslash.
#define ENG_GL_FUNCTIONS(X)                                              \
    X(CLEAR, Clear) X(CLEARCOLOR, ClearColor) X(CLEARDEPTH, ClearDepth)  \
    X(VIEWPORT, Viewport) X(SCISSOR, Scissor) X(ENABLE, Enable)          \
    X(DISABLE, Disable) X(BLENDFUNCSEPARATE, BlendFuncSeparate)          \
    X(DEPTHFUNC, DepthFunc) X(DEPTHMASK, DepthMask) X(CULLFACE, CullFace) \
    X(FRONTFACE, FrontFace) X(GETERROR, GetError) X(GETSTRING, GetString) \
    X(GENTEXTURES, GenTextures) X(DELETETEXTURES, DeleteTextures)        \
    X(BINDTEXTURE, BindTexture) X(TEXIMAGE2D, TexImage2D)                \
    X(TEXPARAMETERI, TexParameteri) X(ACTIVETEXTURE, ActiveTexture)      \
    X(PIXELSTOREI, PixelStorei) X(READPIXELS, ReadPixels)                \
    X(READBUFFER, ReadBuffer) X(FINISH, Finish) X(FLUSH, Flush)          \
    X(GENBUFFERS, GenBuffers) X(DELETEBUFFERS, DeleteBuffers)            \
    X(BINDBUFFER, BindBuffer) X(BUFFERDATA, BufferData)                  \
    X(BUFFERSUBDATA, BufferSubData)                                      \
    X(GENVERTEXARRAYS, GenVertexArrays)                                  \
    X(DELETEVERTEXARRAYS, DeleteVertexArrays)                            \
    X(BINDVERTEXARRAY, BindVertexArray)                                  \
    X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray)                  \
    X(VERTEXATTRIBPOINTER, VertexAttribPointer)                          \
    X(VERTEXATTRIBDIVISOR, VertexAttribDivisor)                          \
    X(DRAWELEMENTS, DrawElements)                                        \
    X(DRAWELEMENTSINSTANCED, DrawElementsInstanced)                      \
    X(DRAWARRAYS, DrawArrays) X(CREATESHADER, CreateShader)              \
    X(SHADERSOURCE, ShaderSource) X(COMPILESHADER, CompileShader)        \
    X(GETSHADERIV, GetShaderiv) X(GETSHADERINFOLOG, GetShaderInfoLog)    \
    X(CREATEPROGRAM, CreateProgram) X(ATTACHSHADER, AttachShader)        \
    X(LINKPROGRAM, LinkProgram) X(GETPROGRAMIV, GetProgramiv)            \
    X(GETPROGRAMINFOLOG, GetProgramInfoLog) X(DELETESHADER, DeleteShader) \
    X(DELETEPROGRAM, DeleteProgram) X(USEPROGRAM, UseProgram)            \
    X(GETUNIFORMLOCATION, GetUniformLocation) X(UNIFORM1I, Uniform1i)    \
    X(UNIFORM1F, Uniform1f) X(UNIFORM2F, Uniform2f)                      \
    X(UNIFORM3F, Uniform3f) X(UNIFORM4F, Uniform4f)                      \
    X(UNIFORM3FV, Uniform3fv) X(UNIFORM4FV, Uniform4fv)                  \
    X(UNIFORMMATRIX4FV, UniformMatrix4fv)                                \
    X(BINDATTRIBLOCATION, BindAttribLocation)                            \
    X(GENFRAMEBUFFERS, GenFramebuffers)                                  \
    X(DELETEFRAMEBUFFERS, DeleteFramebuffers)                            \
    X(BINDFRAMEBUFFER, BindFramebuffer)                                  \
    X(FRAMEBUFFERTEXTURE2D, FramebufferTexture2D)                        \
    X(CHECKFRAMEBUFFERSTATUS, CheckFramebufferStatus)                    \
    X(GENRENDERBUFFERS, GenRenderbuffers)                                \
    X(DELETERENDERBUFFERS, DeleteRenderbuffers)                          \
    X(BINDRENDERBUFFER, BindRenderbuffer)                                \
    X(RENDERBUFFERSTORAGE, RenderbufferStorage)                          \
    X(FRAMEBUFFERRENDERBUFFER, FramebufferRenderbuffer)                  \
    X(BLITFRAMEBUFFER, BlitFramebuffer)                                  \
    X(FENCESYNC, FenceSync) X(CLIENTWAITSYNC, ClientWaitSync) X(DELETESYNC, DeleteSync)

namespace eng::gl {

#define ENG_GL_DECLARE(T, N) extern PFNGL##T##PROC N;
ENG_GL_FUNCTIONS(ENG_GL_DECLARE)
#undef ENG_GL_DECLARE

// Fills every entry point; false with the first missing name in `error`.
bool load(void* (*getProc)(const char*), std::string& error);
// True once a `load` has found every entry point; a failed one does not set it.
bool loaded();

}  // namespace eng::gl
