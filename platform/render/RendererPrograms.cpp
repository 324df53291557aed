/*
 * Builds the renderer's GL programs and binds the lit ones for drawing. A lit variant is its
 * generated head of defines in front of the shared shader bodies; useLit links it on first use,
 * falls back to variant 0 if that fails, and uploads the frame's uniforms once per program and
 * frame. The camera filters' programs follow the same lazy pattern through filterProgram and can
 * be dropped again. initPrograms has to succeed before useLit, since the fallback relies on
 * lit[0].
 */
#include "platform/render/RendererImpl.h"

#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderSources.h"
#include <string>

namespace eng {

using namespace gl;
using namespace rendering;

namespace {

// The #version line has to come first in a GLSL source, so the head carries it and the bodies do
// not. A plain variant's number is its count of point lights: 2 gives POINT_LIGHTS 2. Split
// variants count from one, so kSplitLitVariant + 2 gives POINT_LIGHTS 3.
std::string litHead(int v) {
    return v == kUnlitVariant       ? std::string("#version 330 core\n#define UNLIT 1\n#define POINT_LIGHTS 0\n")
           : v == kVertexLitVariant ? std::string("#version 330 core\n#define VERTEX_LIT 1\n#define POINT_LIGHTS 0\n")
           : v >= kSplitLitVariant  ? "#version 330 core\n#define SPLIT_LIT 1\n#define POINT_LIGHTS " + std::to_string(v - kSplitLitVariant + 1) + "\n"
                                    : "#version 330 core\n#define POINT_LIGHTS " + std::to_string(v) + "\n";
}

}  // namespace

// Both stages get the same head, because the defines decide which varyings each declares and the
// two sets must agree.
bool Renderer::Impl::makeLit(int v, std::string& error) {
    const std::string head = litHead(v);
    const std::string vs = head + kLitVertexBody, fs = head + kLitFragmentBody;
    LitProgram& p = lit[v];
    p.id = link(vs.c_str(), fs.c_str(), error);
    if (!p.id) return false;
    // A uniform that the variant does not use has location -1, and GL ignores writes to it, so
    // useLit can set uniforms without asking which ones survived.
    auto u = [&](const char* n) { return GetUniformLocation(p.id, n); };
    p.viewProj = u("uViewProj");
    p.tex = u("uTex");
    p.lightDir = u("uLightDir");
    p.lightColor = u("uLightColor");
    p.ambient = u("uAmbient");
    p.fogColor = u("uFogColor");
    p.fogScale = u("uFogScale");
    p.cameraPos = u("uCameraPos");
    p.cameraFwd = u("uCameraFwd");
    p.pointPosInvRange = u("uPointPosInvRange");
    p.pointColor = u("uPointColor");
    // A new program has no uniform values yet; 0 makes the next useLit upload them, as long as
    // frame is not 0 by then.
    p.frameSet = 0;
    return true;
}

bool Renderer::Impl::initPrograms(std::string& error) {
    // Each lit variant holds about a megabyte of compiled code under software
    // GL, and a map uses only some of them: they are made when first drawn
    // with. The plain lit one is made now, so a driver that cannot build the
    // lit shading at all fails here, at start.
    if (!makeLit(0, error)) return false;
    spriteProgram = link(kSpriteVertex, kSpriteFragment, error);
    if (!spriteProgram) return false;
    spr = {GetUniformLocation(spriteProgram, "uMatrix"), GetUniformLocation(spriteProgram, "uTex")};
    return true;
}

// Links every lit variant into a throwaway program, leaving the lit table alone, and stops at the
// first failure.
bool Renderer::checkPrograms(std::string& error) {
    if (!impl_->ready) {
        error = "the renderer has no GL context";
        return false;
    }
    for (int v = 0; v < kLitVariants; ++v) {
        std::string why;
        GLuint p = link((litHead(v) + kLitVertexBody).c_str(), (litHead(v) + kLitFragmentBody).c_str(), why);
        if (!p) {
            error = "lit variant " + std::to_string(v) + ": " + why;
            return false;
        }
        DeleteProgram(p);
    }
    for (int set = 1; set <= 3; ++set) {
        // Only a filter program made by this check is deleted afterwards; one already in use keeps
        // its id and locations.
        const bool had = impl_->filterPrograms[set - 1].id != 0;
        if (!impl_->filterProgram(set)) {
            error = "filter program " + std::to_string(set) + " does not link";
            return false;
        }
        if (!had) {
            DeleteProgram(impl_->filterPrograms[set - 1].id);
            impl_->filterPrograms[set - 1] = Impl::FilterProgram{};
        }
    }
    return true;
}

int Renderer::programsMade() const {
    int n = 1;  // the sprites'
    for (const Impl::LitProgram& p : impl_->lit) n += p.id != 0;
    for (const Impl::FilterProgram& p : impl_->filterPrograms) n += p.id != 0;
    return n;
}

// The set is a bit mask: 1 is LED_TV, 2 is NIGHT_VISION, 3 is both in one program. The result
// points into filterPrograms, so releaseFilterPrograms clears what it refers to.
Renderer::Impl::FilterProgram* Renderer::Impl::filterProgram(int set) {
    ENG_ASSERT(set >= 1 && set <= 3, "a filter program for no filter");
    FilterProgram& p = filterPrograms[set - 1];
    if (p.id) return &p;
    // A program under software GL holds about a megabyte of compiled code:
    // filters are on only while the drone is flown.
    const std::string fs = std::string("#version 330 core\n#define LED_TV ") + (set & 1 ? "1" : "0") +
                           "\n#define NIGHT_VISION " + (set & 2 ? "1" : "0") + "\n" + kFilterFragmentBody;
    std::string error;
    p.id = link(kPostVertex, fs.c_str(), error);
    if (!p.id) {
        Log::error("renderer: the camera filters' program: " + error);
        return nullptr;
    }
    auto u = [&](const char* n) { return GetUniformLocation(p.id, n); };
    p.src = u("uSrc");
    p.res = u("uRes");
    p.cell = u("uCell");
    p.cellUv = u("uCellUv");
    p.gap = u("uGap");
    p.bright = u("uBright");
    p.scan = u("uScan");
    p.tint = u("uTint");
    p.gain = u("uGain");
    p.noise = u("uNoise");
    p.vignette = u("uVignette");
    p.time = u("uTime");
    return &p;
}

void Renderer::Impl::releaseFilterPrograms() {
    for (FilterProgram& p : filterPrograms)
        if (p.id) {
            DeleteProgram(p.id);
            // Resetting the whole entry brings id back to 0, which is what makes filterProgram
            // link again.
            p = FilterProgram{};
        }
}

void Renderer::Impl::useLit(int variant) {
    // litFailed keeps a broken variant from being linked and logged again on each draw.
    if (!lit[variant].id && !litFailed[variant]) {
        std::string error;
        if (!makeLit(variant, error)) {
            Log::error("renderer: lit variant " + std::to_string(variant) + " does not link, drawn plain lit: " + error);
            litFailed[variant] = true;
        }
    }
    // The plain lit variant is there from the start.
    if (!lit[variant].id) variant = 0;
    LitProgram& p = lit[variant];
    UseProgram(p.id);
    // Uniform values stay with their program, so one upload a frame is enough. It also means fu
    // and the light arrays must be final before the frame's first useLit: later changes would not
    // reach a program already marked.
    if (p.frameSet == frame) return;
    p.frameSet = frame;
    UniformMatrix4fv(p.viewProj, 1, GL_FALSE, &fu.viewProj[0][0]);
    Uniform1i(p.tex, 0);
    Uniform3f(p.cameraPos, fu.cameraPos.x, fu.cameraPos.y, fu.cameraPos.z);
    Uniform3f(p.cameraFwd, fu.cameraFwd.x, fu.cameraFwd.y, fu.cameraFwd.z);
    Uniform1f(p.fogScale, fu.fogScale);
    Uniform3f(p.fogColor, fu.fogColor.x, fu.fogColor.y, fu.fogColor.z);
    if (variant == kUnlitVariant) return;
    Uniform3f(p.lightDir, fu.lightDir.x, fu.lightDir.y, fu.lightDir.z);
    Uniform3f(p.lightColor, fu.lightColor.x, fu.lightColor.y, fu.lightColor.z);
    Uniform3f(p.ambient, fu.ambient.x, fu.ambient.y, fu.ambient.z);
    if (variant > 0) {
        // The count has to agree with the 17 entries the arrays have in kLitVertexBody.
        Uniform4fv(p.pointPosInvRange, kMaxFrameLights + 1, framePosInvRange);
        Uniform3fv(p.pointColor, kMaxFrameLights + 1, frameColor);
    }
}

}  // namespace eng
