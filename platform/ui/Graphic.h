#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/MathTypes.h"

namespace eng {

class Canvas;
class RectTransform;

// Something drawn in a UI tree (images and texts). It fills its object's
// RectTransform. Drawn colour = `color` x `tint`; `tint` belongs to whatever
// selectable (button, slider) targets this graphic and is not scene data.
class Graphic : public Component {
public:
    // Lets Ref<Graphic> fields find either kind of graphic on an object.
    static constexpr const char* kClassName = "Graphic";

    Color color = Color::white();
    bool raycastTarget = true;
    // A press on this graphic goes to a world object under it that handles
    // the pointer (a look area laid over the world lets the player drag the
    // things in it); elsewhere the graphic takes the press as usual.
    bool passToWorld = false;
    Color tint = Color::white();

    Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    RectTransform* rectTransform() const;
    // The root canvas this graphic belongs to, or nullptr outside any canvas.
    Canvas* canvas() const;

protected:
    void graphicFields(FieldVisitor& f);
};

// Graphics of a root canvas in draw order (hierarchy order: parents before
// children, earlier siblings first). Active and enabled ones only; `out` is
// not cleared, so several canvases can be appended in turn.
void graphicsInDrawOrder(const Canvas& canvas, std::vector<Graphic*>& out);

}  // namespace eng
