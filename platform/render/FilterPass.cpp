/*
 * Draws the picture held in target `src` into a rectangle of framebuffer `dst`, with all the
 * requested filters applied by one program in one draw. The list of passes is folded into a
 * two-bit set, which picks both the program and the uniforms to fill. Filter settings come from
 * components on the main camera's object, or from default-built ones when the camera or the
 * component is absent.
 */
#include "platform/render/RendererImpl.h"

#include <algorithm>
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace eng {

using namespace gl;
using namespace rendering;

void Renderer::Impl::runFilters(int src, GLuint dst, const PixelRect& vp) {
    int set = 0;
    // Bit 1 is the LED picture, bit 2 any other pass. Repeats and order are lost: both filters, in
    // either order, give 3.
    for (PostPass p : passes) set |= p == PostPass::LedTv ? 1 : 2;
    if (set == 0) return;
    const FilterProgram* prog = filterProgram(set);
    const Target& s = targets[src];
    BindFramebuffer(GL_FRAMEBUFFER, dst);
    Viewport(vp.x, vp.y, vp.width, vp.height);
    if (!prog) {
        // No program for the filters: the picture as it is, unfiltered.
        BindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
        BlitFramebuffer(0, 0, s.w, s.h, vp.x, vp.y, vp.x + vp.width, vp.y + vp.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // GL_FRAMEBUFFER sets the read and draw bindings together, so this also undoes the read
        // binding made for the blit.
        BindFramebuffer(GL_FRAMEBUFFER, dst);
        return;
    }
    Disable(GL_DEPTH_TEST);
    Disable(GL_BLEND);
    Disable(GL_CULL_FACE);
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, s.color);
    Camera* cam = nullptr;
    // There is no early exit, so with several matching cameras the last in the list is used.
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) cam = c;
    UseProgram(prog->id);
    Uniform1i(prog->src, 0);
    Uniform2f(prog->res, static_cast<float>(s.w), static_cast<float>(s.h));
    if (set & 1) {
        const LedTvFilter* f = cam ? cam->gameObject().getComponent<LedTvFilter>() : nullptr;
        const LedTvFilter defaults;
        const LedTvFilter& p = f ? *f : defaults;
        // The cell follows the UI scale but never drops below 1: size 3 at scale 0.25 gives 0.75,
        // raised to 1.
        Uniform1f(prog->cell, std::max(1.0f, p.cellSize * uiScale));
        Uniform1f(prog->gap, std::clamp(p.gap, 0.0f, 0.9f));
        Uniform1f(prog->bright, p.brightness);
        Uniform1f(prog->scan, std::clamp(p.scanlineStrength, 0.0f, 1.0f));
    }
    if (set & 2) {
        const NightVisionFilter* f = cam ? cam->gameObject().getComponent<NightVisionFilter>() : nullptr;
        const NightVisionFilter defaults;
        const NightVisionFilter& p = f ? *f : defaults;
        Uniform3f(prog->tint, p.tint.r, p.tint.g, p.tint.b);
        Uniform1f(prog->gain, p.gain);
        Uniform1f(prog->noise, p.noise);
        Uniform1f(prog->vignette, std::clamp(p.vignette, 0.0f, 1.0f));
        Uniform1f(prog->time, static_cast<float>(world->time().time));
    }
    // Core GL needs a vertex array bound even for a draw that takes no vertex data.
    BindVertexArray(emptyVao);
    DrawArrays(GL_TRIANGLES, 0, 3);
    BindVertexArray(0);
    ++stats.drawCalls;
}

}  // namespace eng
