#include "platform/render/RendererImpl.h"

#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderSources.h"
#include <string>

namespace eng {

using namespace gl;
using namespace rendering;

bool Renderer::Impl::initPrograms(std::string& error) {
    auto u = [](GLuint p, const char* n) { return GetUniformLocation(p, n); };
    for (int v = 0; v < kLitVariants; ++v) {
        const std::string head =
            v == kUnlitVariant       ? std::string("#version 330 core\n#define UNLIT 1\n#define POINT_LIGHTS 0\n")
            : v == kVertexLitVariant ? std::string("#version 330 core\n#define VERTEX_LIT 1\n#define POINT_LIGHTS 0\n")
            : v >= kSplitLitVariant  ? "#version 330 core\n#define SPLIT_LIT 1\n#define POINT_LIGHTS " + std::to_string(v - kSplitLitVariant + 1) + "\n"
                                     : "#version 330 core\n#define POINT_LIGHTS " + std::to_string(v) + "\n";
        const std::string vs = head + kLitVertexBody, fs = head + kLitFragmentBody;
        LitProgram& p = lit[v];
        p.id = link(vs.c_str(), fs.c_str(), error);
        if (!p.id) return false;
        p.viewProj = u(p.id, "uViewProj");
        p.tex = u(p.id, "uTex");
        p.lightDir = u(p.id, "uLightDir");
        p.lightColor = u(p.id, "uLightColor");
        p.ambient = u(p.id, "uAmbient");
        p.fogColor = u(p.id, "uFogColor");
        p.fogScale = u(p.id, "uFogScale");
        p.cameraPos = u(p.id, "uCameraPos");
        p.cameraFwd = u(p.id, "uCameraFwd");
        p.pointPosInvRange = u(p.id, "uPointPosInvRange");
        p.pointColor = u(p.id, "uPointColor");
    }
    spriteProgram = link(kSpriteVertex, kSpriteFragment, error);
    if (!spriteProgram) return false;
    ledProgram = link(kPostVertex, kLedFragment, error);
    if (!ledProgram) return false;
    nightProgram = link(kPostVertex, kNightFragment, error);
    if (!nightProgram) return false;
    spr = {u(spriteProgram, "uMatrix"), u(spriteProgram, "uTex")};
    led = {u(ledProgram, "uSrc"), u(ledProgram, "uRes"), u(ledProgram, "uCell"), u(ledProgram, "uGap"),
           u(ledProgram, "uBright"), u(ledProgram, "uScan")};
    night = {u(nightProgram, "uSrc"), u(nightProgram, "uRes"), u(nightProgram, "uTint"), u(nightProgram, "uGain"),
             u(nightProgram, "uNoise"), u(nightProgram, "uVignette"), u(nightProgram, "uTime")};

    return true;
}

void Renderer::Impl::useLit(int variant) {
    LitProgram& p = lit[variant];
    UseProgram(p.id);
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
        Uniform4fv(p.pointPosInvRange, kMaxFrameLights + 1, framePosInvRange);
        Uniform3fv(p.pointColor, kMaxFrameLights + 1, frameColor);
    }
}

}  // namespace eng
