/*
 * Holds what screens and popups share: switching their object on and off, lighting the scene, and
 * choosing canvas mode and music. lightScreen is a single index into both colors and
 * rotationLight, so the two lists must keep the same row order. A missing canvas or audio manager
 * is skipped quietly, while a missing light or row is logged.
 */
#include "ui/UIControl.h"

#include "audio/AudioManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Light.h"
#include "platform/ui/Canvas.h"

ENG_REGISTER_COMPONENT(UIControl);

void UIControl::fields(eng::FieldVisitor& f) {
    f("light", light);
    f("canvas", canvas);
    f("lightScreen", lightScreen);
    f("colors", colors);
    f("rotationLight", rotationLight);
    f("objectMain", objectMain);
}

void UIControl::methods(eng::MethodVisitor& m) {
    m("Show", this, &UIControl::Show);
    m("ShowLight", this, &UIControl::ShowLight);
}

void UIControl::Show(bool value) { gameObject().setActive(value); }

void UIControl::ShowLight() {
    const int32_t i = static_cast<int32_t>(lightScreen);
    // A value outside HOME to INTROUI has no row at all, so it returns without the error logged
    // below for a short table.
    if (i < static_cast<int32_t>(LightScreen::HOME) || i > static_cast<int32_t>(LightScreen::INTROUI)) return;
    const size_t row = static_cast<size_t>(i);
    eng::Light* l = light.get();
    if (!l || row >= colors.size() || row >= rotationLight.size()) {
        // A short table or a missing light is a scene fault: keep the light as
        // it is rather than read past the table.
        eng::Log::error(gameObject().path() + ": " + className() + " light row " + std::to_string(i) +
                        (l ? " is missing from colors or rotationLight" : " has no light"));
        return;
    }
    // The in-game row dims the light to 0.1 and the other rows use 1. Nothing is written until
    // both tables have passed the check, so the light cannot get a new angle with an old colour.
    const float intensity = lightScreen == LightScreen::INGAME ? 0.1f : 1.0f;
    l->transform().setRotation(eng::eulerToQuat(rotationLight[row]));
    l->color = colors[row];
    l->intensity = intensity;
}

void UIControl::setCanvasMode(eng::RenderMode mode) {
    if (eng::Canvas* c = canvas.get()) c->renderMode = mode;
}

void UIControl::playMenuMusic() {
    if (AudioManager* a = AudioManager::ins.get()) {
        a->StopBackGroundIngame();
        a->PlayBackGround();
    }
}

void UIControl::showMenuScreen() {
    playMenuMusic();
    ShowLight();
    setCanvasMode(eng::RenderMode::ScreenSpaceCamera);
}
