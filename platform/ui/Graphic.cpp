/*
 * Links a graphic to its UI tree, looking upwards for its canvas and downwards to list what a
 * canvas draws.
 */
#include "platform/ui/Graphic.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace eng {

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    // Walks to the top without stopping, so the outermost canvas replaces nested ones.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

void Graphic::graphicFields(FieldVisitor& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
    f("passToWorld", passToWorld);
}

namespace {

void collect(const GameObject& o, std::vector<Graphic*>& out) {
    // An inactive object cuts off its whole subtree, whereas a disabled graphic is left out alone
    // and its children are still visited.
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            if (g->enabled()) out.push_back(g);
    for (auto& ch : o.children()) collect(*ch, out);
}

}  // namespace

void graphicsInDrawOrder(const Canvas& canvas, std::vector<Graphic*>& out) { collect(canvas.gameObject(), out); }

}  // namespace eng
