#include "platform/render/RendererImpl.h"

#include <algorithm>
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace eng {

using namespace gl;
using namespace rendering;

void Renderer::Impl::runPost(PostPass pass, int src, int dst) {
    const Target& s = targets[src];
    const Target& d = targets[dst];
    BindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    Viewport(0, 0, d.w, d.h);
    Disable(GL_DEPTH_TEST);
    Disable(GL_BLEND);
    Disable(GL_CULL_FACE);
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, s.color);
    Camera* cam = nullptr;
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) cam = c;
    if (pass == PostPass::LedTv) {
        const LedTvFilter* f = cam ? cam->gameObject().getComponent<LedTvFilter>() : nullptr;
        const LedTvFilter defaults;
        const LedTvFilter& p = f ? *f : defaults;
        UseProgram(ledProgram);
        Uniform1i(led.src, 0);
        Uniform2f(led.res, static_cast<float>(s.w), static_cast<float>(s.h));
        Uniform1f(led.cell, std::max(1.0f, p.cellSize * uiScale));
        Uniform1f(led.gap, std::clamp(p.gap, 0.0f, 0.9f));
        Uniform1f(led.bright, p.brightness);
        Uniform1f(led.scan, std::clamp(p.scanlineStrength, 0.0f, 1.0f));
    } else {
        const NightVisionFilter* f = cam ? cam->gameObject().getComponent<NightVisionFilter>() : nullptr;
        const NightVisionFilter defaults;
        const NightVisionFilter& p = f ? *f : defaults;
        UseProgram(nightProgram);
        Uniform1i(night.src, 0);
        Uniform2f(night.res, static_cast<float>(s.w), static_cast<float>(s.h));
        Uniform3f(night.tint, p.tint.r, p.tint.g, p.tint.b);
        Uniform1f(night.gain, p.gain);
        Uniform1f(night.noise, p.noise);
        Uniform1f(night.vignette, std::clamp(p.vignette, 0.0f, 1.0f));
        Uniform1f(night.time, static_cast<float>(world->time().time));
    }
    BindVertexArray(emptyVao);
    DrawArrays(GL_TRIANGLES, 0, 3);
    BindVertexArray(0);
    ++stats.drawCalls;
}

}  // namespace eng
