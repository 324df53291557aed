/*
 * Collects a world's root canvases and sorts them for drawing.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Canvas);

void Canvas::fields(FieldVisitor& f) {
    f("renderMode", renderMode);
    f("worldCamera", worldCamera);
    f("planeDistance", planeDistance);
    f("sortingOrder", sortingOrder);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not count itself.
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

void canvasesInDrawOrder(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    world.findComponents<Canvas>(out);
    // Nested canvases are dropped because graphicsInDrawOrder already descends into them from
    // their root; listing them as well would yield their graphics twice. Orders 5, 0, 5 then sort
    // to 0, first 5, second 5.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](Canvas* c) { return !c->isActiveAndEnabled() || !c->isRootCanvas(); }),
              out.end());
    // Stable: equal orders keep scene order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

}  // namespace eng
