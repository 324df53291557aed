/*
 * Looks up the object's own MeshRenderer once, then each frame slides the texture of its first
 * material.
 */
#include "zones/ScrollTexture.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Material.h"

ENG_REGISTER_COMPONENT(ScrollTexture);

void ScrollTexture::onFirstFrame() {
    meshRenderer = gameObject().getComponent<eng::MeshRenderer>();
    if (!meshRenderer) eng::Log::error("ScrollTexture on \"" + gameObject().path() + "\": the object has no MeshRenderer");
}

void ScrollTexture::onFrame() {
    eng::MeshRenderer* r = meshRenderer.get();
    eng::Material* m = r ? r->material(0) : nullptr;
    if (!m) return;
    // Worked out whole from the clock, not added up, so skipped frames lose nothing: speed 0.5 at
    // 10 s gives 5.
    const float t = static_cast<float>(world().time().realtimeSinceStartup);
    m->setTextureOffset({t * scrollSpeedX, t * scrollSpeedY});
}
