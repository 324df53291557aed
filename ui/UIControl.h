#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/Transform.h"
#include "ui/MenuUI.h"

namespace eng {
class Light;
class Canvas;
enum class RenderMode : int32_t;
}  // namespace eng

// Base of every screen and popup. Showing is activating the object, so each
// screen's own set-up lives in its enable handler and callers only name it.
class UIControl : public eng::Component {
    ENG_COMPONENT(UIControl)
public:
    eng::Ref<eng::Light> light;
    eng::Ref<eng::Canvas> canvas;
    LightScreen lightScreen = LightScreen::HOME;
    std::vector<eng::Color> colors;       // light colour per LightScreen row
    std::vector<eng::Vec3> rotationLight;  // light Euler angles per row
    eng::Ref<eng::Transform> objectMain;   // a popup's main panel

    // Activates (true) or deactivates this screen's object. Activating an
    // object that is already active runs nothing again.
    virtual void Show(bool value);
    // Re-aims and re-tints the scene light from this screen's row.
    virtual void ShowLight();

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;

protected:
    void setCanvasMode(eng::RenderMode mode);
    // The menu music in place of the in-game music.
    void playMenuMusic();
    // What every full-screen menu does as it opens: menu music, its light
    // row, and its canvas drawn by the camera.
    void showMenuScreen();
};
