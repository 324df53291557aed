/*
 * Finds the light and renderer on its own object on the first frame, replacing what those two
 * fields held, then turns the renderer's first material white by emission. A missing renderer or
 * material just skips the colour step.
 */
#include "interaction/LEDNode.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

ENG_REGISTER_COMPONENT(LEDNode);

void LEDNode::fields(eng::FieldVisitor& f) {
    f("pointLight", pointLight);
    f("rend", rend);
    f("prevNode", prevNode);
    f("maxIntensity", maxIntensity);
    f("onTime", onTime);
    f("offTime", offTime);
    f("state", state);
}

void LEDNode::onFirstFrame() {
    pointLight = getComponent<eng::Light>();
    rend = getComponent<eng::MeshRenderer>();
    if (eng::MeshRenderer* r = rend.get())
        if (eng::Material* m = r->material(0)) m->setEmissionColor(eng::Color::white());
}
