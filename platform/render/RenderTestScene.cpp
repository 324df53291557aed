/*
 * Fills a world with a fixed scene: settings, sun and cameras first, then solid shapes and a sign,
 * then a canvas of UI parts. Small helpers make a material, a shape or a placed rectangle, or
 * fetch a sprite, and the builder joins them. The layout must agree with the constants in
 * RenderTestScene: box positions and several UI sizes are read from there, while some UI offsets
 * are written by hand for a 1280 by 720 reference.
 */
#include "platform/render/RenderTestScene.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace eng {

namespace {

// The store takes ownership under the given name; the caller gets a plain pointer and may still
// change the material, as the floor does with its texture.
Material* makeMaterial(World& w, const char* name, Color color, Color emission = Color::black()) {
    auto m = std::make_unique<Material>();
    m->color = color;
    m->emissionColor = emission;
    return static_cast<Material*>(w.assets().add(Material::kAssetKind, name, std::move(m)));
}

GameObject* box(World& w, const char* name, PrimitiveType mesh, Vec3 pos, Vec3 scale, Material* mat) {
    GameObject* o = w.createObject(name);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalScale(scale);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->setSharedMaterial(0, mat);
    return o;
}

Sprite* sprite(World& w, const char* name) {
    // The reason for a failure is dropped, and a missing sprite comes out as null.
    std::string error;
    return w.assets().get<Sprite>(name, error);
}

RectTransform* uiRect(GameObject* o, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto* rt = o->addComponent<RectTransform>();
    // With both anchors on one point the parent's size adds nothing, so size is the rectangle's
    // full size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

}  // namespace

void buildRenderTestScene(World& w) {
    // The kinds must be there before the first material is added or texture asked for; a store
    // that has materials keeps its loaders.
    if (!w.assets().hasKind(Material::kAssetKind)) registerRenderAssets(w.assets());
    using S = RenderTestScene;

    GameObject* settings = w.createObject("RenderSettings");
    auto* rs = settings->addComponent<RenderSettings>();
    // Lighter and with thinner fog than the defaults: at 6.5 metres exp(-(0.02 * 6.5)^2) leaves
    // about 98% of a colour, where the default 0.045 leaves about 92%.
    rs->ambientLight = {0.25f, 0.25f, 0.3f, 1};
    rs->fogDensity = 0.02f;

    GameObject* sun = w.createObject("Sun");
    sun->transform().setLocalEulerAngles({50, 30, 0});
    auto* light = sun->addComponent<Light>();
    light->color = {1, 0.97f, 0.9f, 1};
    light->intensity = 1.0f;

    GameObject* camObj = w.createObject("Main Camera");
    // The renderer takes the first active camera with this tag before it compares depths.
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    cam->backgroundColor = {0.05f, 0.05f, 0.08f, 1};
    // The renderer has the brain apply its pose just before drawing; with no blend time the first
    // picture need not show a move.
    camObj->addComponent<CameraBrain>()->defaultBlendTime = 0;

    GameObject* vcam = w.createObject("ViewCamera");
    // On the -Z side of the boxes, the side that carries the lamp panel.
    vcam->transform().setLocalPosition({0, 1.6f, -6.5f});
    vcam->transform().setLocalEulerAngles({6, 0, 0});
    vcam->addComponent<VirtualCamera>();

    std::string error;
    Material* floorMat = makeMaterial(w, "RenderTest/Floor", {0.45f, 0.45f, 0.45f, 1});
    floorMat->mainTexture = w.assets().get<Texture>("Checker", error);
    box(w, "Floor", PrimitiveType::Plane, {0, 0, 4}, {2, 1, 2}, floorMat);
    // Boxes are one unit wide before scaling: centres 2.2 apart and widths of 1.2 leave gaps of 1,
    // and a centre at height 0.5 stands them on the floor.
    box(w, "RedBox", PrimitiveType::Box, S::kRedBox, {1.2f, 1, 1}, makeMaterial(w, "RenderTest/Red", {0.9f, 0.08f, 0.08f, 1}));
    box(w, "GreenBox", PrimitiveType::Box, S::kGreenBox, {1.2f, 1, 1}, makeMaterial(w, "RenderTest/Green", {0.08f, 0.85f, 0.1f, 1}));
    GameObject* blue = box(w, "BlueBox", PrimitiveType::Box, S::kBlueBox, {1.2f, 1, 1}, makeMaterial(w, "RenderTest/Blue", {0.1f, 0.2f, 0.95f, 1}));
    // An indicator lamp as the second material of the blue box.
    blue->getComponent<MeshRenderer>()->setSharedMaterial(1, makeMaterial(w, "RenderTest/Lamp", Color::black(), Color::green()));
    box(w, "GlowBox", PrimitiveType::Box, S::kGlowBox, {0.7f, 0.7f, 0.7f}, makeMaterial(w, "RenderTest/Glow", Color::black(), {1, 0.85f, 0.1f, 1}));
    box(w, "Ball", PrimitiveType::Sphere, {-1.2f, 0.35f, -1.5f}, {0.7f, 0.7f, 0.7f}, makeMaterial(w, "RenderTest/Ball", {0.9f, 0.9f, 0.9f, 1}));
    box(w, "Pillar", PrimitiveType::Capsule, {3.6f, 1, 2}, {0.6f, 0.5f, 0.6f}, makeMaterial(w, "RenderTest/Pillar", {0.8f, 0.6f, 0.3f, 1}));
    box(w, "Drum", PrimitiveType::Cylinder, {-3.6f, 0.5f, 2}, {0.8f, 0.5f, 0.8f}, makeMaterial(w, "RenderTest/Drum", {0.5f, 0.3f, 0.8f, 1}));

    GameObject* sign = w.createObject("Sign");
    sign->transform().setLocalPosition({0, 3.2f, 1});
    auto* tm = sign->addComponent<TextMesh>();
    tm->text = "EXIT";
    tm->characterSize = 0.5f;
    tm->color = {1, 0.3f, 0.2f, 1};

    // ---- UI ----
    GameObject* canvasObj = w.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvasObj->addComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;

    GameObject* panel = w.createObject("Panel", canvasObj);
    // The offset counts from the canvas's top left corner while kPanelRect counts from the bottom:
    // 600 + 100 - 720 = -20, so the panel's top is 20 below the edge.
    uiRect(panel, {0, 1}, {0, 1}, {S::kPanelRect.x, S::kPanelRect.y + S::kPanelRect.height - 720}, S::kPanelRect.size());
    panel->addComponent<Image>()->color = S::kPanelColor;

    GameObject* title = w.createObject("Title", canvasObj);
    // The centre lands at 1280 / 2 = 640 and the top at 720 - 20 = 700, which matches kTitleRect:
    // 440 + 400 / 2 and 620 + 80.
    uiRect(title, {0.5f, 1}, {0.5f, 1}, {0, -20}, S::kTitleRect.size());
    auto* text = title->addComponent<Text>();
    text->text = "KEYCARD";
    text->fontSize = 56;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white();

    GameObject* button = w.createObject("PlayButton", canvasObj);
    // The right edge lands at 1280 - 20 = 1260, as in kButtonRect: 1040 + 220.
    uiRect(button, {1, 0}, {1, 0}, {-20, 20}, S::kButtonRect.size());
    auto* bimg = button->addComponent<Image>();
    bimg->setSprite(sprite(w, "RoundedRect"));
    bimg->type = ImageType::Sliced;
    bimg->color = {0.1f, 0.8f, 0.9f, 1};
    button->addComponent<Button>();
    GameObject* label = w.createObject("Label", button);
    auto* lrt = label->addComponent<RectTransform>();
    // Anchors on opposite corners and no extra size make the label fill the button, 220 by 80.
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 1};
    lrt->sizeDelta = {0, 0};
    auto* ltext = label->addComponent<Text>();
    ltext->text = "PLAY";
    ltext->fontSize = 40;
    ltext->alignment = TextAnchor::MiddleCenter;
    ltext->color = {0.05f, 0.05f, 0.1f, 1};

    GameObject* gauge = w.createObject("Gauge", canvasObj);
    uiRect(gauge, {1, 1}, {1, 1}, {-20, -20}, S::kGaugeRect.size());
    auto* gimg = gauge->addComponent<Image>();
    gimg->setSprite(sprite(w, "Circle"));
    gimg->type = ImageType::Filled;
    gimg->fillMethod = FillMethod::Radial360;
    gimg->fillOrigin = 2;
    gimg->fillAmount = 0.75f;
    gimg->color = {1, 0.55f, 0, 1};

    GameObject* stickArea = w.createObject("Joystick", canvasObj);
    uiRect(stickArea, {0, 0}, {0, 0}, {0, 0}, {420, 320});
    // Invisible, but it gives the whole area an image to be touched; the ring and knob switch
    // raycastTarget off so that they do not take the touch from it.
    stickArea->addComponent<Image>()->color = Color::clear();
    GameObject* ring = w.createObject("Background", stickArea);
    RectTransform* ringRt = uiRect(ring, {0, 0}, {0.5f, 0.5f}, {200, 160}, {180, 180});
    auto* ringImg = ring->addComponent<Image>();
    ringImg->setSprite(sprite(w, "Ring"));
    ringImg->color = {1, 1, 1, 0.6f};
    ringImg->raycastTarget = false;
    GameObject* knob = w.createObject("Handle", ring);
    RectTransform* knobRt = uiRect(knob, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    auto* knobImg = knob->addComponent<Image>();
    knobImg->setSprite(sprite(w, "Circle"));
    knobImg->color = {1, 1, 1, 0.85f};
    knobImg->raycastTarget = false;
    auto* stick = stickArea->addComponent<FloatingJoystick>();
    stick->background = ringRt;
    stick->handle = knobRt;
    // The stick hides its ring until pressed; the picture shows it resting.
    ring->setActive(true);
}

}  // namespace eng
