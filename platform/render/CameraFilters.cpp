/*
 * Exposes the settings of two camera filters to field visitors and turns the filters enabled on a
 * camera's object into an ordered list of passes.
 */
#include "platform/render/CameraFilters.h"

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace eng {

void LedTvFilter::fields(FieldVisitor& f) {
    f("cellSize", cellSize);
    f("gap", gap);
    f("brightness", brightness);
    f("scanlineStrength", scanlineStrength);
}

void NightVisionFilter::fields(FieldVisitor& f) {
    f("tint", tint);
    f("gain", gain);
    f("noise", noise);
    f("vignette", vignette);
}

void postPassesFor(const Camera& camera, std::vector<PostPass>& out) {
    // Cleared before the early return, so an inactive camera yields an empty list rather than the
    // passes of an earlier call.
    out.clear();
    if (!camera.isActiveAndEnabled()) return;
    const GameObject& o = camera.gameObject();
    if (auto* f = o.getComponent<LedTvFilter>(); f && f->isActiveAndEnabled()) out.push_back(PostPass::LedTv);
    if (auto* f = o.getComponent<NightVisionFilter>(); f && f->isActiveAndEnabled()) out.push_back(PostPass::NightVision);
}

ENG_REGISTER_COMPONENT(LedTvFilter);
ENG_REGISTER_COMPONENT(NightVisionFilter);

}  // namespace eng
