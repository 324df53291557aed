// Draws the render test scene under the offscreen video driver and checks
// what lands where.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/CompilerPages.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/Window.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace eng;

struct Px {
    int r, g, b;
};

class RenderPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world = std::make_unique<World>();
        world->assets().setDataDir(KEYCARD_SOURCE_DIR "/assets");
        registerRenderAssets(world->assets());
        std::string error;
        if (!window.open(*world, error)) GTEST_SKIP() << "no GL context could be made here: " << error;
        window.setFrameCap(false);
        buildRenderTestScene(*world);
        for (int i = 0; i < 3; ++i) world->step(1.0 / 60);
        draw();
    }
    void TearDown() override {
        window.close();
        world.reset();
    }
    void draw() {
        window.draw();
        ASSERT_TRUE(window.readFrame(pixels, width, height));
    }
    // At reference pixel (x, y), origin bottom left.
    Px at(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x * static_cast<float>(width) / 1280.0f), 0, width - 1);
        const int py = std::clamp(static_cast<int>(y * static_cast<float>(height) / 720.0f), 0, height - 1);
        const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Px atWorld(const Vec3& p) {
        Camera* cam = Camera::main(*world);
        Vec3 s = cam->worldToScreenPoint(p);
        return at(s.x, s.y);
    }
    Vec2 screenOf(const Vec3& p) {
        Vec3 s = Camera::main(*world)->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    // A screen-space canvas over the scene, blacked out behind what a test
    // puts on it, so only that shows.
    GameObject* overlayOnBlack(const char* name, int sortingOrder) {
        GameObject* canvasObj = world->createObject(name);
        canvasObj->addComponent<RectTransform>();
        auto* canvas = canvasObj->addComponent<Canvas>();
        canvas->renderMode = RenderMode::ScreenSpaceOverlay;
        canvas->sortingOrder = sortingOrder;
        GameObject* back = world->createObject("Back", canvasObj);
        auto* brt = back->addComponent<RectTransform>();
        brt->anchorMin = {0, 0};
        brt->anchorMax = {1, 1};
        brt->sizeDelta = {0, 0};
        back->addComponent<Image>()->color = Color::black();
        return canvasObj;
    }
    // An object on `parent` over the rectangle `r`, in the canvas's pixels
    // from its bottom left.
    GameObject* placed(GameObject* parent, const char* name, const Rect& r) {
        GameObject* o = world->createObject(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = r.size();
        return o;
    }
    std::unique_ptr<World> world;
    Window window;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(RenderPixelTest, LitBoxesEmissionAndUiLandWhereTheScenePutsThem) {
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
    using S = RenderTestScene;
    // The faces turned to the camera (at -Z) are lit by ambient and the sun.
    const Vec3 front{0, 0, -0.45f};
    Px red = atWorld(S::kRedBox + front), green = atWorld(S::kGreenBox + front), blue = atWorld(S::kBlueBox + front + Vec3{0.4f, 0.3f, 0});
    EXPECT_GT(red.r, 60);
    EXPECT_GT(red.r, 3 * red.g) << red.r << "," << red.g << "," << red.b;
    EXPECT_GT(green.g, 60);
    EXPECT_GT(green.g, 3 * green.r) << green.r << "," << green.g << "," << green.b;
    EXPECT_GT(blue.b, 60);
    EXPECT_GT(blue.b, 2 * blue.r) << blue.r << "," << blue.g << "," << blue.b;
    // The black box glows yellow by emission alone; the blue box's lamp green.
    Px glow = atWorld(S::kGlowBox + Vec3{0, 0, -0.35f});
    EXPECT_GT(glow.r, 200);
    EXPECT_GT(glow.g, 170);
    EXPECT_LT(glow.b, 80);
    Px lamp = atWorld(S::kBlueBox + front + Vec3{0, 0, -0.1f});
    EXPECT_GT(lamp.g, 200);
    EXPECT_LT(lamp.r, 60);
    // UI: the panel is exactly its colour, the title has white letters, the
    // button its cyan.
    Px panel = at(S::kPanelRect.center().x, S::kPanelRect.center().y);
    EXPECT_EQ(panel.r, 255);
    EXPECT_EQ(panel.g, 0);
    EXPECT_EQ(panel.b, 255);
    int whiteInTitle = 0;
    for (float y = S::kTitleRect.y; y < S::kTitleRect.y + S::kTitleRect.height; y += 1)
        for (float x = S::kTitleRect.x; x < S::kTitleRect.x + S::kTitleRect.width; x += 1) {
            Px p = at(x, y);
            whiteInTitle += p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_GT(whiteInTitle, 300);
    Px button = at(S::kButtonRect.x + 30, S::kButtonRect.y + 40);
    EXPECT_LT(button.r, 60);
    EXPECT_GT(button.g, 170);
    EXPECT_GT(button.b, 200);
    // A three-quarter radial gauge from the top, clockwise: the upper right
    // is orange, the upper left (the last quarter) is not.
    const Rect g = S::kGaugeRect;
    Px filled = at(g.x + g.width * 0.75f, g.y + g.height * 0.75f);
    Px empty = at(g.x + g.width * 0.25f, g.y + g.height * 0.75f);
    EXPECT_GT(filled.r, 200);
    EXPECT_GT(filled.g, 100);
    EXPECT_LT(filled.b, 60);
    EXPECT_FALSE(empty.r > 200 && empty.g > 100 && empty.b < 60);
}

TEST_F(RenderPixelTest, FiltersChangeThePictureOnlyWhileEnabled) {
    Camera* cam = Camera::main(*world);
    auto* led = cam->gameObject().addComponent<LedTvFilter>();
    auto* night = cam->gameObject().addComponent<NightVisionFilter>();
    led->setEnabled(false);
    night->setEnabled(false);
    draw();
    const std::vector<uint8_t> plain = pixels;
    const int programsUnfiltered = window.renderer().programsMade();
    Px red = atWorld(RenderTestScene::kRedBox + Vec3{0, 0, -0.45f});

    night->setEnabled(true);
    draw();
    EXPECT_EQ(window.renderer().stats().postPasses, 1);
    const std::vector<uint8_t> nightPicture = pixels;
    Px nightRed = atWorld(RenderTestScene::kRedBox + Vec3{0, 0, -0.45f});
    // Night vision turns the red face green.
    EXPECT_GT(nightRed.g, nightRed.r);
    EXPECT_GT(red.r, red.g);

    night->setEnabled(false);
    led->setEnabled(true);
    draw();
    EXPECT_EQ(window.renderer().stats().postPasses, 1);
    EXPECT_NE(pixels, plain);

    led->setEnabled(false);
    draw();
    EXPECT_EQ(window.renderer().stats().postPasses, 0);
    EXPECT_EQ(pixels, plain);

    // Long without filters, their frames and programs are given back;
    // switched on again, the filter's picture is what it was.
    EXPECT_GT(window.renderer().programsMade(), programsUnfiltered);
    for (int i = 0; i < 200; ++i) window.draw();
    EXPECT_EQ(window.renderer().programsMade(), programsUnfiltered);
    night->setEnabled(true);
    draw();
    EXPECT_EQ(pixels, nightPicture);
    // Both at once, in one pass; the window's picture is the one drawn
    // offscreen (read once the frame was shown), where the scene cannot be
    // copied out of the window: the targets round a blend by a step apart,
    // which the night vision's gain of three makes three.
    led->setEnabled(true);
    draw();
    EXPECT_EQ(window.renderer().stats().postPasses, 2);
    EXPECT_NE(pixels, nightPicture);
    window.present();
    std::vector<uint8_t> offscreen;
    int w = 0, h = 0;
    ASSERT_TRUE(window.readFrame(offscreen, w, h));
    ASSERT_EQ(offscreen.size(), pixels.size());
    int worst = 0;
    for (size_t i = 0; i < offscreen.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(offscreen[i]) - static_cast<int>(pixels[i])));
    EXPECT_LE(worst, 3);
    led->setEnabled(false);
    night->setEnabled(false);
    draw();
    EXPECT_EQ(pixels, plain);
}

TEST_F(RenderPixelTest, TheCompilersCodeLeavesTheProcessAndComesBackForTheNextCompile) {
#if !defined(__linux__)
    GTEST_SKIP() << "the pages are given back only on Linux";
#endif
    const std::vector<uint8_t> plain = pixels;
    const size_t before = CompilerPages::residentFileBytes();
    if (CompilerPages::dropCompilerCode() == 0) GTEST_SKIP() << "this GL has no compiler of its own mapped";
    // The first frame compiled its programs: a megabyte at the least.
    EXPECT_LT(CompilerPages::residentFileBytes() + (size_t{1} << 20), before);
    draw();
    EXPECT_EQ(pixels, plain);
    // A program made after the drop compiles and draws as one made before.
    Camera* cam = Camera::main(*world);
    auto* night = cam->gameObject().addComponent<NightVisionFilter>();
    draw();
    const Px nightRed = atWorld(RenderTestScene::kRedBox + Vec3{0, 0, -0.45f});
    EXPECT_GT(nightRed.g, nightRed.r);
    night->setEnabled(false);
    CompilerPages::dropCompilerCode();
    draw();
    EXPECT_EQ(pixels, plain);
}

TEST_F(RenderPixelTest, EveryProgramTheRendererMayMakeLinks) {
    // Most are made only when first drawn with: a fault in one would show
    // only in the map that first needs it.
    std::string error;
    const int before = window.renderer().programsMade();
    EXPECT_TRUE(window.renderer().checkPrograms(error)) << error;
    EXPECT_EQ(window.renderer().programsMade(), before);
}

TEST_F(RenderPixelTest, WrappedTextKeepsItsAlignmentInItsBox) {
    // Two lines in a box far wider than either: the lines sit at the box's
    // left, right or middle as aligned.
    GameObject* canvasObj = overlayOnBlack("TextCanvas", 10);
    GameObject* label = world->createObject("Label", canvasObj);
    auto* rt = label->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    const Rect box{240, 200, 800, 320};
    rt->sizeDelta = {box.width, box.height};
    auto* text = label->addComponent<Text>();
    text->text = "THE DOOR IS LOCKED\nFIND ITS KEYCARD";
    text->fontSize = 48;
    text->color = Color::white();
    struct Case {
        TextAnchor alignment;
        const char* name;
    };
    for (const Case c : {Case{TextAnchor::MiddleLeft, "left"}, Case{TextAnchor::MiddleCenter, "centre"},
                         Case{TextAnchor::MiddleRight, "right"}}) {
        text->alignment = c.alignment;
        world->step(1.0 / 60);
        draw();
        float lo = 1e9f, hi = -1, top = -1, bottom = 1e9f;
        for (float y = box.y; y < box.y + box.height; y += 1)
            for (float x = 0; x < 1280; x += 1) {
                const Px p = at(x, y);
                if (p.r > 160 && p.g > 160 && p.b > 160) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                    top = std::max(top, y);
                    bottom = std::min(bottom, y);
                }
            }
        SCOPED_TRACE(c.name);
        ASSERT_GE(hi, lo);
        EXPECT_GT(top - bottom, 1.5f * 48) << "the text is not on two lines";
        EXPECT_GE(lo, box.x - 1);
        EXPECT_LE(hi, box.x + box.width + 1);
        EXPECT_LT(hi - lo, box.width - 60) << "no line as wide as its box";
        if (c.alignment == TextAnchor::MiddleLeft) {
            EXPECT_LE(lo, box.x + 8);
        } else if (c.alignment == TextAnchor::MiddleRight) {
            EXPECT_GE(hi, box.x + box.width - 8);
        } else {
            EXPECT_NEAR((lo + hi) / 2, box.x + box.width / 2, 4);
        }
    }
}

// Scenes the render test loads: each is empty, the test builds what it draws.
class EmptyScenes : public SceneProvider {
public:
    bool buildScene(World&, int, std::vector<std::unique_ptr<GameObject>>&, std::string&) override { return true; }
    std::unique_ptr<GameObject> buildTemplate(World&, const TemplateRef& ref, std::string& error) override {
        error = "no template " + ref.path;
        return nullptr;
    }
    int sceneCount() const override { return 2; }
};

TEST_F(RenderPixelTest, ASceneLoadGivesBackTheLastScenesTexturesAndTheyComeBackWhenWanted) {
    EmptyScenes scenes;
    world->setSceneProvider(&scenes);
    const std::vector<uint8_t> first = pixels;
    // A box kept across loads, drawn all along: its texture is made again
    // for the next scene's first frame and stays.
    std::string error;
    Texture* kept = world->assets().get<Texture>("Noise", error);
    ASSERT_NE(kept, nullptr) << error;
    auto m = std::make_unique<Material>();
    m->mainTexture = kept;
    Material* keptMat = static_cast<Material*>(world->assets().add(Material::kAssetKind, "RenderTest/Kept", std::move(m)));
    GameObject* keeper = world->createObject("Keeper");
    keeper->addComponent<MeshRenderer>()->setSharedMaterial(0, keptMat);
    keeper->transform().setLocalScale({0.3f, 0.3f, 0.3f});
    keeper->transform().setLocalPosition({2.5f, 3.0f, 0});
    world->keepAcrossLoads(keeper);
    world->step(1.0 / 60);
    draw();
    const int withKept = window.renderer().texturesHeld();

    // The next scene: only the kept box and a camera of its own.
    ASSERT_TRUE(world->loadSceneNow(1, error)) << error;
    GameObject* camObj = world->createObject("Camera");
    camObj->addComponent<Camera>();
    camObj->setTag("MainCamera");
    camObj->transform().setLocalPosition({2.5f, 3.0f, -3});
    for (int i = 0; i < 70; ++i) {
        world->step(1.0 / 60);
        window.draw();
    }
    EXPECT_EQ(window.renderer().texturesHeld(), 1) << "before the load it held " << withKept;
    EXPECT_LT(window.renderer().texturesHeld(), withKept);

    // The first scene again: its pictures are made again, the same.
    ASSERT_TRUE(world->loadSceneNow(0, error)) << error;
    world->destroy(keeper);
    world->step(1.0 / 60);
    buildRenderTestScene(*world);
    for (int i = 0; i < 3; ++i) world->step(1.0 / 60);
    draw();
    EXPECT_EQ(pixels, first);
}

TEST_F(RenderPixelTest, TexturesGiveTheirPixelsBackOnceUploadedAndShowTheSameInANewWindow) {
    std::string error;
    Texture* floor = world->assets().get<Texture>("Checker", error);
    ASSERT_NE(floor, nullptr) << error;
    // The GL holds the floor's picture; the texture itself keeps none.
    EXPECT_FALSE(floor->painted());
    const std::vector<uint8_t> first = pixels;
    // A new window's GL has none of the old one's textures: the pictures are
    // made again for it, the same.
    window.close();
    ASSERT_TRUE(window.open(*world, error)) << error;
    window.setFrameCap(false);
    draw();
    EXPECT_EQ(pixels, first);
    EXPECT_FALSE(floor->painted());
}

TEST_F(RenderPixelTest, ScreenshotWritesAPngOfTheLastFrame) {
    const std::string path = (std::filesystem::temp_directory_path() / "keycard_render_test.png").string();
    std::filesystem::remove(path);
    Screenshot shot(path, 0.0);
    ASSERT_TRUE(shot.due(*world));
    std::string error;
    ASSERT_TRUE(shot.take(window, error)) << error;
    EXPECT_FALSE(shot.due(*world));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
}

TEST_F(RenderPixelTest, ManyBoxesShareOneDrawCall) {
    auto* mat = static_cast<Material*>(world->assets().add(Material::kAssetKind, "Many", std::make_unique<Material>()));
    for (int i = 0; i < 200; ++i) {
        GameObject* o = world->createObject("Box");
        o->transform().setLocalPosition({static_cast<float>(i % 20) - 10, 0.5f, 5.0f + static_cast<float>(i / 20)});
        auto* r = o->addComponent<MeshRenderer>();
        r->setSharedMaterial(0, mat);
        // Different colours through runtime copies still batch together.
        r->material()->setColor({static_cast<float>(i) / 200.0f, 0.5f, 0.5f, 1});
    }
    world->step(1.0 / 60);
    draw();
    const RenderStats& s = window.renderer().stats();
    EXPECT_GE(s.meshInstances, 200);
    EXPECT_LT(s.drawCalls, 40);
}

TEST_F(RenderPixelTest, AFrameGivenInBatchesShowsEveryBox) {
    // A wall of glowing boxes in front of the scene, more triangles than one
    // batch takes: every box shows, whichever batch it went in. The UI,
    // drawn over them, is put away.
    world->find("Canvas")->setActive(false);
    auto* mat = static_cast<Material*>(world->assets().add(Material::kAssetKind, "Glow", std::make_unique<Material>()));
    mat->unlit = true;
    mat->setColor({0, 0, 0, 1});
    mat->setEmissionColor({0, 1, 0, 1});
    std::vector<Vec3> centres;
    for (int row = 0; row < 15; ++row)
        for (int col = 0; col < 40; ++col) {
            GameObject* o = world->createObject("Box");
            const Vec3 c{-3.9f + 0.2f * static_cast<float>(col), 0.3f + 0.2f * static_cast<float>(row), -2.0f};
            o->transform().setLocalPosition(c);
            o->transform().setLocalScale({0.15f, 0.15f, 0.15f});
            o->addComponent<MeshRenderer>()->setSharedMaterial(0, mat);
            centres.push_back(c + Vec3{0, 0, -0.08f});
        }
    world->step(1.0 / 60);
    draw();
    EXPECT_GE(window.renderer().stats().meshInstances, 600);
    int shown = 0;
    for (const Vec3& c : centres) {
        const Px p = atWorld(c);
        shown += p.g > 200 && p.r < 60 && p.b < 60;
    }
    EXPECT_EQ(shown, 600);
}

TEST_F(RenderPixelTest, ItemsDrawnTogetherKeepTheirOwnPlaceAndColourFrameAfterFrame) {
    // A row stepping away from the camera that alternates two meshes, the
    // boxes themselves red and blue by turns: the boxes go in one draw and
    // the cylinders in another, each near to far, and every one must still
    // be drawn where it stands in its own colour, also once the stream of
    // per-item data has run past the end of its buffer and begun again.
    auto* mat = static_cast<Material*>(world->assets().add(Material::kAssetKind, "Row", std::make_unique<Material>()));
    mat->unlit = true;
    struct Item {
        Vec3 at;
        Color color;
        bool box;
    };
    std::vector<Item> row;
    for (int i = 0; i < 8; ++i) {
        const bool box = i % 2 == 0;
        const Color c = !box ? Color{0.1f, 0.9f, 0.1f, 1} : i % 4 == 0 ? Color{0.9f, 0.1f, 0.1f, 1} : Color{0.1f, 0.1f, 0.9f, 1};
        row.push_back({{-1.4f + 0.4f * static_cast<float>(i), 1.0f, -4.0f + 0.25f * static_cast<float>(i)}, c, box});
        GameObject* o = world->createObject("Row");
        o->transform().setLocalPosition(row.back().at);
        o->transform().setLocalScale({0.3f, 0.15f, 0.3f});
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = box ? PrimitiveType::Box : PrimitiveType::Cylinder;
        r->setSharedMaterial(0, mat);
        r->material()->setColor(c);
    }
    // Enough of them that a few dozen frames fill the stream more than once.
    auto* far = static_cast<Material*>(world->assets().add(Material::kAssetKind, "Far", std::make_unique<Material>()));
    for (int i = 0; i < 600; ++i) {
        GameObject* o = world->createObject("Far");
        o->transform().setLocalPosition({static_cast<float>(i % 30) - 15, 0.3f, 30.0f + static_cast<float>(i / 30)});
        o->transform().setLocalScale({0.4f, 0.4f, 0.4f});
        o->addComponent<MeshRenderer>()->setSharedMaterial(0, far);
    }
    for (int frame = 0; frame < 30; ++frame) {
        world->step(1.0 / 60);
        draw();
        if (frame != 0 && frame != 29) continue;
        SCOPED_TRACE(frame);
        for (const Item& it : row) {
            const Vec2 s = screenOf(it.at + Vec3{0, 0, -0.2f});
            ASSERT_TRUE(s.x > 0 && s.x < 1280 && s.y > 0 && s.y < 720);
            const Px p = atWorld(it.at + Vec3{0, 0, -0.2f});
            const int want[3] = {it.color.r > 0.5f, it.color.g > 0.5f, it.color.b > 0.5f};
            const int got[3] = {p.r, p.g, p.b};
            for (int k = 0; k < 3; ++k) {
                for (int j = 0; j < 3; ++j) {
                    if (want[k] && !want[j]) {
                        EXPECT_GT(got[k], got[j] + 80) << "at x " << it.at.x << ": " << p.r << "," << p.g << "," << p.b;
                    }
                }
            }
        }
    }
}

TEST_F(RenderPixelTest, RoundShapesSmallOnScreenKeepTheirPlaceAndOutline) {
    // Far or small spheres and capsules are drawn with fewer facets: each must
    // still fill its own outline in its own colour, and nothing round it.
    struct Case {
        const char* name;
        PrimitiveType mesh;
        Vec3 at;
        float size;
    };
    const Case cases[] = {
        {"near sphere", PrimitiveType::Sphere, {-1.2f, 1.2f, -3.5f}, 0.8f},
        {"small sphere", PrimitiveType::Sphere, {0.3f, 1.3f, -3.5f}, 0.12f},
        {"far sphere", PrimitiveType::Sphere, {1.5f, 2.5f, 12}, 0.5f},
        {"far capsule", PrimitiveType::Capsule, {-2.5f, 2.5f, 12}, 0.6f},
    };
    auto* mat = static_cast<Material*>(world->assets().add(Material::kAssetKind, "Round", std::make_unique<Material>()));
    mat->unlit = true;
    mat->color = {0.95f, 0.05f, 0.95f, 1};
    for (const Case& c : cases) {
        GameObject* o = world->createObject(c.name);
        o->transform().setLocalPosition(c.at);
        o->transform().setLocalScale({c.size, c.size, c.size});
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = c.mesh;
        r->setSharedMaterial(0, mat);
    }
    world->step(1.0 / 60);
    draw();
    auto magenta = [](const Px& p) { return p.r > 150 && p.b > 150 && p.g < 90; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float radius = c.size * 0.5f;
        // Inside: the centre and most of the way to the rim, either side.
        for (const Vec3& d : {Vec3{0, 0, 0}, Vec3{0.8f * radius, 0, 0}, Vec3{-0.8f * radius, 0, 0}}) {
            const Px p = atWorld(c.at + d);
            EXPECT_TRUE(magenta(p)) << p.r << "," << p.g << "," << p.b;
        }
        // Outside, beyond the rim by a fifth.
        for (const Vec3& d : {Vec3{1.2f * radius, 0, 0}, Vec3{-1.2f * radius, 0, 0}}) {
            const Px p = atWorld(c.at + d);
            EXPECT_FALSE(magenta(p)) << p.r << "," << p.g << "," << p.b;
        }
    }
}

TEST_F(RenderPixelTest, OnlyMeshesThatMayShowAreSent) {
    // The camera stands at z -6.5 looking along +z.
    const int before = window.renderer().stats().meshInstances;
    auto* mat = static_cast<Material*>(world->assets().add(Material::kAssetKind, "Culled", std::make_unique<Material>()));
    struct Case {
        const char* name;
        Vec3 at, scale;
        bool sent;
    };
    const Case cases[] = {
        {"behind", {0, 1, -12}, {1, 1, 1}, false},
        {"far aside", {-40, 1, 0}, {1, 1, 1}, false},
        {"in front", {0, 1, 0}, {1, 1, 1}, true},
        // Its centre is behind the camera, its far end in view.
        {"long wall from behind", {2, 1, -10}, {0.2f, 2, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = world->createObject(c.name);
        o->transform().setLocalPosition(c.at);
        o->transform().setLocalScale(c.scale);
        o->addComponent<MeshRenderer>()->setSharedMaterial(0, mat);
        world->step(1.0 / 60);
        draw();
        EXPECT_EQ(window.renderer().stats().meshInstances, before + (c.sent ? 1 : 0));
        world->destroy(o);
        world->step(1.0 / 60);
    }
}

TEST_F(RenderPixelTest, CanvasesStackByTheirOrderWithOverlaysOnTopAndSwitchedOffTreesUnseen) {
    auto fill = [](RectTransform* rt) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
    };
    auto canvas = [&](const char* name, RenderMode mode, int order, GameObject* parent = nullptr) {
        GameObject* o = world->createObject(name, parent);
        fill(o->addComponent<RectTransform>());
        auto* c = o->addComponent<Canvas>();
        c->renderMode = mode;
        c->sortingOrder = order;
        return o;
    };
    auto patch = [&](GameObject* parent, Rect r, Color col) {
        placed(parent, "Patch", r)->addComponent<Image>()->color = col;
    };
    const Rect byOrder{20, 600, 60, 60}, tie{100, 600, 60, 60}, overlay{180, 600, 60, 60}, off{260, 600, 60, 60},
        nested{340, 600, 60, 60};
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1}, white{1, 1, 1, 1},
        black{0, 0, 0, 1}, cyan{0, 1, 1, 1}, magenta{1, 0, 1, 1};
    // The higher order on top, whatever the scene order; equal orders in scene order.
    patch(canvas("High", RenderMode::ScreenSpaceOverlay, 5), byOrder, red);
    patch(canvas("Low", RenderMode::ScreenSpaceOverlay, 1), byOrder, green);
    patch(canvas("TieFirst", RenderMode::ScreenSpaceOverlay, 3), tie, blue);
    patch(canvas("TieSecond", RenderMode::ScreenSpaceOverlay, 3), tie, yellow);
    // A canvas filmed by a camera stays under the overlays, even ordered above them.
    patch(canvas("Overlay", RenderMode::ScreenSpaceOverlay, 0), overlay, black);
    patch(canvas("Filmed", RenderMode::ScreenSpaceCamera, 50), overlay, white);
    // A root canvas switched off hides all of its tree, canvases inside it too.
    GameObject* offRoot = canvas("Off", RenderMode::ScreenSpaceOverlay, 0);
    offRoot->getComponent<Canvas>()->setEnabled(false);
    patch(canvas("InsideOff", RenderMode::ScreenSpaceOverlay, 0, offRoot), off, cyan);
    // A canvas inside another draws with its root, at the root's order.
    patch(canvas("Under", RenderMode::ScreenSpaceOverlay, 7), nested, green);
    GameObject* over = canvas("Over", RenderMode::ScreenSpaceOverlay, 9);
    patch(canvas("Inner", RenderMode::ScreenSpaceOverlay, -100, over), nested, magenta);
    for (int frame = 0; frame < 2; ++frame) {
        world->step(1.0 / 60);
        draw();
        auto expectAt = [&](const Rect& r, Color want, const char* what) {
            const Px p = at(r.center().x, r.center().y);
            EXPECT_EQ(p.r, static_cast<int>(want.r * 255)) << what;
            EXPECT_EQ(p.g, static_cast<int>(want.g * 255)) << what;
            EXPECT_EQ(p.b, static_cast<int>(want.b * 255)) << what;
        };
        expectAt(byOrder, red, "order");
        expectAt(tie, yellow, "tie");
        expectAt(overlay, black, "overlay");
        expectAt(nested, magenta, "nested");
        const Px hidden = at(off.center().x, off.center().y);
        EXPECT_FALSE(hidden.r < 30 && hidden.g > 220 && hidden.b > 220) << "switched off";
    }
}

TEST_F(RenderPixelTest, BigBoxesShowEveryFaceTurnedToTheCameraFromAnySide) {
    // Big boxes are drawn with only the faces the camera may see: from every
    // side, corner and mirror, each face turned to it must be there.
    for (const auto& r : world->roots())
        if (!r->getComponent<Camera>()) r->setActive(false);
    auto* orange = static_cast<Material*>(world->assets().add(Material::kAssetKind, "FaceTest/Orange", std::make_unique<Material>()));
    orange->unlit = true;
    orange->color = {1, 0.5f, 0, 1};
    const Vec3 centre{0, 0, 120};
    GameObject* box = world->createObject("FaceTestBox");
    box->transform().setLocalPosition(centre);
    box->addComponent<MeshRenderer>()->setSharedMaterial(0, orange);
    Camera* cam = Camera::main(*world);
    ASSERT_NE(cam, nullptr);
    if (auto* brain = cam->gameObject().getComponent<CameraBrain>()) brain->setEnabled(false);
    struct Case {
        Vec3 scale, euler, from;
    };
    const Case cases[] = {
        {{8, 6, 8}, {0, 0, 0}, {1, 0, 0}},     {{8, 6, 8}, {0, 0, 0}, {-1, 0, 0}},   {{8, 6, 8}, {0, 0, 0}, {0, 1, 0.01f}},
        {{8, 6, 8}, {0, 0, 0}, {0, -1, 0.01f}}, {{8, 6, 8}, {0, 0, 0}, {0, 0, 1}},   {{8, 6, 8}, {0, 0, 0}, {0, 0, -1}},
        {{8, 6, 8}, {0, 0, 0}, {1, 1, 1}},     {{8, 6, 8}, {0, 0, 0}, {-1, -0.6f, 1}}, {{12, 3, 5}, {20, 35, 10}, {1, 0.5f, -1}},
        {{-8, 6, 8}, {0, 30, 0}, {-1, 0.4f, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from.x << "," << c.from.y << "," << c.from.z << " scale " << c.scale.x);
        box->transform().setLocalScale(c.scale);
        box->transform().setLocalEulerAngles(c.euler);
        cam->transform().setPosition(centre + glm::normalize(c.from) * 22.0f);
        cam->transform().lookAt(centre, std::abs(c.from.y) > 0.9f * glm::length(c.from) ? Vec3{0, 0, 1} : Vec3{0, 1, 0});
        world->step(1.0 / 60);
        draw();
        const Mat4 m = box->transform().localToWorld();
        for (int a = 0; a < 3; ++a)
            for (float side : {-0.5f, 0.5f}) {
                Vec3 local{0, 0, 0};
                local[a] = side;
                const Vec3 faceCentre{m * Vec4(local, 1)};
                const Vec3 outward = glm::normalize(faceCentre - centre);
                if (glm::dot(outward, glm::normalize(cam->transform().position() - faceCentre)) < 0.25f) continue;
                const Px p = atWorld(faceCentre);
                // Orange, however dimmed by the fog.
                EXPECT_TRUE(p.r > 40 && 2 * p.g > p.r * 7 / 10 && 2 * p.g < p.r * 13 / 10 && 5 * p.b < p.r)
                    << "face " << a << (side < 0 ? "-" : "+") << ": " << p.r << "," << p.g << "," << p.b;
            }
    }
}

TEST_F(RenderPixelTest, EveryFaceSeenKeepsTheLampsInFrontOfItWhateverTheBoxsTurn) {
    // Lamps behind every face the camera sees are not lit with: each face
    // seen must still take the green of the lamp before it, near (lit per
    // pixel) or far (at the corners of a tiled wall), however the box is
    // turned, while the red lamps beyond the faces not seen add nothing.
    for (const auto& r : world->roots())
        if (!r->getComponent<Camera>()) r->setActive(false);
    auto* white = static_cast<Material*>(world->assets().add(Material::kAssetKind, "FaceLampTest/White", std::make_unique<Material>()));
    const Vec3 centre{0, 0, 120};
    GameObject* box = world->createObject("FaceLampTestBox");
    box->transform().setLocalPosition(centre);
    box->addComponent<MeshRenderer>()->setSharedMaterial(0, white);
    Camera* cam = Camera::main(*world);
    ASSERT_NE(cam, nullptr);
    if (auto* brain = cam->gameObject().getComponent<CameraBrain>()) brain->setEnabled(false);
    std::vector<Light*> lamps;
    for (int i = 0; i < 6; ++i) {
        auto* l = world->createObject("FaceLampTestLamp")->addComponent<Light>();
        l->type = LightType::Point;
        lamps.push_back(l);
    }
    struct Case {
        const char* name;
        Vec3 scale, euler, from;
        float lampOut, range;  // the green lamps' distance out from their faces, and reach
        int facesSeen;  // at least, well enough turned to the camera to look at
    };
    const Case cases[] = {
        {"small box", {1.2f, 1.2f, 1.2f}, {0, 0, 0}, {1, 0.6f, -1}, 0.8f, 2.5f, 2},
        {"turned wall, lamps near", {12, 3, 5}, {20, 35, 10}, {-0.2f, 0.5f, -1}, 1.0f, 3.5f, 1},
        {"turned wall, lamps far", {12, 3, 5}, {20, 35, 10}, {-0.2f, 0.5f, -1}, 7.0f, 14.0f, 1},
        {"big box from below", {8, 6, 8}, {0, 30, 0}, {-1, -0.7f, -1}, 1.0f, 3.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->transform().setLocalScale(c.scale);
        box->transform().setLocalEulerAngles(c.euler);
        cam->transform().setPosition(centre + glm::normalize(c.from) * 22.0f);
        cam->transform().lookAt(centre, Vec3{0, 1, 0});
        const Mat4 m = box->transform().localToWorld();
        struct Face {
            Vec3 centre, outward;
            bool seen;
        };
        std::vector<Face> faces;
        for (int a = 0; a < 3; ++a)
            for (float side : {-0.5f, 0.5f}) {
                Vec3 local{0, 0, 0};
                local[a] = side;
                const Vec3 fc{m * Vec4(local, 1)};
                const Vec3 out = glm::normalize(fc - centre);
                faces.push_back({fc, out, glm::dot(out, glm::normalize(cam->transform().position() - fc)) > 0.25f});
            }
        // A green lamp before each face seen; a weak red one beyond each
        // face turned away, reaching the box but no face seen.
        size_t next = 0;
        for (const Face& f : faces) {
            if (next == lamps.size()) break;
            Light* l = lamps[next++];
            const bool seen = f.seen;
            l->transform().setPosition(f.centre + f.outward * (seen ? c.lampOut : 1.5f));
            l->color = seen ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
            l->intensity = seen ? 2.5f : 0.6f;
            l->range = seen ? c.range : 2.5f;
        }
        world->step(1.0 / 60);
        draw();
        int checked = 0;
        for (size_t i = 0; i < faces.size(); ++i) {
            if (!faces[i].seen || glm::dot(faces[i].outward, glm::normalize(cam->transform().position() - faces[i].centre)) < 0.4f)
                continue;
            const Px p = atWorld(faces[i].centre);
            EXPECT_TRUE(p.g > 60 && p.g > 2 * p.r && p.g > 2 * p.b) << "face " << i << ": " << p.r << "," << p.g << "," << p.b;
            ++checked;
        }
        EXPECT_GE(checked, c.facesSeen);
    }
}

TEST_F(RenderPixelTest, SlicedImagesKeepTheirCornersAtAnyWidth) {
    // A wide bar from the built-in rounded rectangle (corner radius 16 in its
    // 64-pixel texture): sliced, the corners stay 16 pixels and the straight
    // edge starts right after them; stretched, the round end spans the bar.
    struct Case {
        ImageType type;
        bool edgeFilled;
    };
    const Case cases[] = {{ImageType::Sliced, true}, {ImageType::Simple, false}};
    const Rect bar{340, 300, 600, 100};
    GameObject* canvasObj = overlayOnBlack("TestCanvas", 100);
    GameObject* o = placed(canvasObj, "Bar", bar);
    auto* im = o->addComponent<Image>();
    std::string error;
    im->setSprite(world->assets().get<Sprite>("RoundedRect", error));
    ASSERT_NE(im->spriteAsset(), nullptr) << error;
    im->color = {1, 0, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        im->type = c.type;
        world->step(1.0 / 60);
        draw();
        const Px centre = at(bar.center().x, bar.center().y);
        EXPECT_EQ(centre.r, 255);
        EXPECT_EQ(centre.b, 255);
        // The very corner is outside the rounding either way.
        EXPECT_LT(at(bar.x + 1, bar.y + 1).r, 40);
        EXPECT_LT(at(bar.x + bar.width - 2, bar.y + bar.height - 2).r, 40);
        // Just past a sliced corner, on the bottom edge.
        const Px edge = at(bar.x + 24, bar.y + 2);
        EXPECT_EQ(edge.r > 200 && edge.b > 200, c.edgeFilled) << edge.r << "," << edge.g << "," << edge.b;
        const Px farEdge = at(bar.x + bar.width - 24, bar.y + bar.height - 3);
        EXPECT_EQ(farEdge.r > 200 && farEdge.b > 200, c.edgeFilled) << farEdge.r << "," << farEdge.g << "," << farEdge.b;
    }
}

TEST_F(RenderPixelTest, EveryBoxIsLitByTheLampBesideItHoweverManyLampsThereAre) {
    // A row of white boxes, each with a small coloured lamp just in front of
    // it that reaches no other box: more lamps than one object is lit by, so
    // each object must get its own.
    world->find("Sun")->setActive(false);
    const Color colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    auto* white = static_cast<Material*>(world->assets().add(Material::kAssetKind, "LampTest/White", std::make_unique<Material>()));
    constexpr int kBoxes = 7;
    Vec3 faces[kBoxes];
    for (int i = 0; i < kBoxes; ++i) {
        const Vec3 at{-3.0f + 1.0f * static_cast<float>(i), 1.5f, -2.0f};
        GameObject* box = world->createObject("LampTestBox");
        box->transform().setLocalPosition(at);
        box->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        box->addComponent<MeshRenderer>()->setSharedMaterial(0, white);
        GameObject* lamp = world->createObject("LampTestLamp");
        lamp->transform().setLocalPosition(at + Vec3{0, 0, -0.5f});
        auto* l = lamp->addComponent<Light>();
        l->type = LightType::Point;
        l->color = colors[i % 3];
        l->intensity = 3;
        l->range = 0.6f;
        faces[i] = at + Vec3{0, 0, -0.26f};
    }
    world->step(1.0 / 60);
    draw();
    for (int i = 0; i < kBoxes; ++i) {
        SCOPED_TRACE(i);
        const Px p = atWorld(faces[i]);
        const int c[3] = {p.r, p.g, p.b};
        const int lit = i % 3;
        EXPECT_GT(c[lit], 150) << p.r << "," << p.g << "," << p.b;
        EXPECT_GT(c[lit], 2 * c[(lit + 1) % 3]) << p.r << "," << p.g << "," << p.b;
        EXPECT_GT(c[lit], 2 * c[(lit + 2) % 3]) << p.r << "," << p.g << "," << p.b;
    }
}

TEST_F(RenderPixelTest, SmallPropsAndBigWallsAreLitByTheirLampsAlike) {
    // A prop small next to its distance from the lamp is lit at its corners,
    // a wall of the same make per pixel; both must show the lamp's colour,
    // and the prop about as brightly as the wall next to it.
    world->find("Sun")->setActive(false);
    auto* white = static_cast<Material*>(world->assets().add(Material::kAssetKind, "PropTest/White", std::make_unique<Material>()));
    struct Case {
        const char* name;
        Vec3 at, scale;
    };
    const Case cases[] = {{"prop", {-1.0f, 1.5f, -2.0f}, {0.4f, 0.4f, 0.4f}}, {"wall", {1.2f, 1.5f, -2.0f}, {1.6f, 1.6f, 0.4f}}};
    for (const Case& c : cases) {
        GameObject* o = world->createObject(c.name);
        o->transform().setLocalPosition(c.at);
        o->transform().setLocalScale(c.scale);
        o->addComponent<MeshRenderer>()->setSharedMaterial(0, white);
    }
    GameObject* lamp = world->createObject("PropTestLamp");
    lamp->transform().setLocalPosition({0.1f, 1.5f, -3.4f});
    auto* l = lamp->addComponent<Light>();
    l->type = LightType::Point;
    l->color = {0, 1, 0, 1};
    l->intensity = 1.2f;
    l->range = 4;
    world->step(1.0 / 60);
    draw();
    int green[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        // Points of the two faces as far to either side of the lamp.
        const Vec3 face{i == 0 ? -0.9f : 1.1f, 1.5f, -2.0f - cases[i].scale.z * 0.5f - 0.01f};
        const Px p = atWorld(face);
        EXPECT_GT(p.g, 2 * p.r) << p.r << "," << p.g << "," << p.b;
        green[i] = p.g;
    }
    EXPECT_NEAR(green[0], green[1], 40);
}

TEST_F(RenderPixelTest, BigWallsKeepTheShapeOfANearLampsPoolAndTheLightOfAFarOne) {
    // A wall long enough to be drawn in tiles. A short-reaching red lamp just
    // in front of it must leave a small bright pool (lit at the tiles'
    // corners, 1.6 m and more away, it would barely show); a green lamp well
    // away must still light the wall where the red one does not reach.
    world->find("Sun")->setActive(false);
    auto* white = static_cast<Material*>(world->assets().add(Material::kAssetKind, "TiledWall/White", std::make_unique<Material>()));
    GameObject* wall = world->createObject("TiledWall");
    wall->transform().setLocalPosition({0, 1.5f, -2});
    wall->transform().setLocalScale({12, 3, 0.4f});
    wall->addComponent<MeshRenderer>()->setSharedMaterial(0, white);
    auto lamp = [&](Vec3 at, Color color, float intensity, float range) {
        GameObject* o = world->createObject("TiledWallLamp");
        o->transform().setLocalPosition(at);
        auto* l = o->addComponent<Light>();
        l->type = LightType::Point;
        l->color = color;
        l->intensity = intensity;
        l->range = range;
    };
    lamp({-1.5f, 1.5f, -2.7f}, {1, 0, 0, 1}, 2, 2);
    lamp({2, 1.5f, -7.5f}, {0, 1, 0, 1}, 1.5f, 12);
    world->step(1.0 / 60);
    draw();
    const Px foot = atWorld({-1.5f, 1.5f, -2.21f}), aside = atWorld({-0.3f, 1.5f, -2.21f});
    EXPECT_GT(foot.r, 200) << foot.r << "," << foot.g << "," << foot.b;
    EXPECT_GT(foot.r - aside.r, 100) << foot.r << " against " << aside.r;
    const Px far = atWorld({2, 1.5f, -2.21f});
    EXPECT_GT(far.g, 120) << far.r << "," << far.g << "," << far.b;
    EXPECT_GT(far.g, 2 * far.r) << far.r << "," << far.g << "," << far.b;
}

TEST_F(RenderPixelTest, BigWallsKeepTheirTilesOnlyForLampsLitAtTheCorners) {
    // Tiles cost software GL a shaded row of pixel blocks along every edge:
    // a wall keeps them only while some lamp lights it at the tiles' corners.
    // A lamp that can add at most a step of colour to the faces seen is left
    // out, and one that adds little near the wall is lit at the corners.
    struct Case {
        const char* name;
        bool lamp;
        Vec3 at;
        bool tiles;
        float intensity = 1.5f;
    } cases[] = {
        {"sun and ambient light only", false, {}, false},
        {"a lamp near enough to light it per pixel", true, {0, 1.5f, -3.5f}, false},
        {"a lamp as far behind it, lighting only the face turned away", true, {0, 1.5f, 5}, false},
        {"a lamp off its end in the plane of the face seen", true, {12, 1.5f, -2.2f}, false},
        {"a dim lamp near it", true, {0, 1.5f, -3.5f}, true, 0.03f},
        {"a lamp too faint to show near it", true, {0, 1.5f, -3.5f}, false, 0.003f},
        {"a lamp far enough to light it at the corners (the view from far off below starts from it)", true, {0, 1.5f, -9}, true},
    };
    world->step(1.0 / 60);
    draw();
    const int before = window.renderer().stats().tiledTriangles;
    auto* white = static_cast<Material*>(world->assets().add(Material::kAssetKind, "TileChoice/White", std::make_unique<Material>()));
    GameObject* wall = world->createObject("TileChoiceWall");
    wall->transform().setLocalPosition({0, 1.5f, -2});
    wall->transform().setLocalScale({12, 3, 0.4f});
    wall->addComponent<MeshRenderer>()->setSharedMaterial(0, white);
    GameObject* lampObj = world->createObject("TileChoiceLamp");
    auto* l = lampObj->addComponent<Light>();
    l->type = LightType::Point;
    l->color = {1, 0.5f, 0, 1};
    l->intensity = 1.5f;
    l->range = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lampObj->setActive(c.lamp);
        lampObj->transform().setLocalPosition(c.at);
        l->intensity = c.intensity;
        world->step(1.0 / 60);
        draw();
        const int wallTiles = window.renderer().stats().tiledTriangles - before;
        if (c.tiles) EXPECT_GT(wallTiles, 2) << wallTiles;
        else EXPECT_EQ(wallTiles, 0);
    }
    // Seen from far off, the corner-lit wall keeps fewer, longer tiles.
    const int nearTiles = window.renderer().stats().tiledTriangles - before;
    world->find("ViewCamera")->transform().setLocalPosition({0, 1.6f, -40});
    world->step(1.0 / 60);
    draw();
    const int farTiles = window.renderer().stats().tiledTriangles - before;
    EXPECT_GT(farTiles, 2);
    EXPECT_LT(farTiles, nearTiles);
}

TEST_F(RenderPixelTest, LampsOutOfViewLeaveTheirPlacesToALampInView) {
    // A long wall runs from behind the camera to far ahead. Four strong red
    // lamps light its part behind the camera, out of view; a weaker green one
    // lights the part in view, and that is the light the wall must show.
    world->find("Sun")->setActive(false);
    auto* white = static_cast<Material*>(world->assets().add(Material::kAssetKind, "OutOfView/White", std::make_unique<Material>()));
    GameObject* wall = world->createObject("LongWall");
    wall->transform().setLocalPosition({-3, 1.5f, -5});
    wall->transform().setLocalScale({0.2f, 3, 30});
    wall->addComponent<MeshRenderer>()->setSharedMaterial(0, white);
    auto lamp = [&](const char* name, Vec3 at, Color color, float intensity) {
        GameObject* o = world->createObject(name);
        o->transform().setLocalPosition(at);
        auto* l = o->addComponent<Light>();
        l->type = LightType::Point;
        l->color = color;
        l->intensity = intensity;
        l->range = 3;
    };
    for (int i = 0; i < 4; ++i) lamp("BehindLamp", {-2.5f, 1.5f, -12.0f - 2.0f * static_cast<float>(i)}, {1, 0, 0, 1}, 3);
    lamp("AheadLamp", {-2.0f, 1.5f, 2}, {0, 1, 0, 1}, 1.2f);
    world->step(1.0 / 60);
    draw();
    const Px p = atWorld({-2.89f, 1.5f, 2});
    EXPECT_GT(p.g, 80) << p.r << "," << p.g << "," << p.b;
    EXPECT_GT(p.g, 2 * p.r) << p.r << "," << p.g << "," << p.b;
}

TEST_F(RenderPixelTest, AFrameReadAfterItWasShownIsTheSamePicture) {
    // Without filters the frame is drawn into the window itself and its
    // pixels go with the swap; reading it then draws the same state offscreen.
    // The two targets' formats may round a blend differently by one step.
    const std::vector<uint8_t> drawn = pixels;
    window.present();
    std::vector<uint8_t> again;
    int w = 0, h = 0;
    ASSERT_TRUE(window.readFrame(again, w, h));
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    ASSERT_EQ(again.size(), drawn.size());
    int worst = 0;
    for (size_t i = 0; i < again.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(again[i]) - static_cast<int>(drawn[i])));
    EXPECT_LE(worst, 1);
}

TEST_F(RenderPixelTest, TextsShowEveryPixelOfTheirGlyphsAndNothingAround) {
    // White text over black shows each pixel as the font's own coverage:
    // lines, far-apart words, an empty line and strokes below the line all
    // land where the glyphs put them, however the text is cut up to draw.
    GameObject* canvasObj = overlayOnBlack("TextCanvas", 10);
    const Rect box{300, 180, 700, 300};
    GameObject* label = placed(canvasObj, "Label", box);
    auto* text = label->addComponent<Text>();
    text->text = "Drag on the right, quickly!\n\nkeys      jump       go";
    text->fontSize = 32;
    text->alignment = TextAnchor::UpperLeft;
    text->color = Color::white();
    world->step(1.0 / 60);
    draw();
    if (width != 1280 || height != 720) GTEST_SKIP() << "the window is not at its reference size";
    std::string error;
    Font* font = world->assets().get<Font>(Font::kDefaultName, error);
    ASSERT_NE(font, nullptr) << error;
    TTF_Font* face = font->atSize(32);
    ASSERT_NE(face, nullptr);
    TTF_SetFontWrappedAlign(face, TTF_WRAPPED_ALIGN_LEFT);
    SDL_Surface* made = TTF_RenderUTF8_Blended_Wrapped(face, text->text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    ASSERT_NE(made, nullptr);
    SDL_Surface* glyphs = SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(made);
    ASSERT_NE(glyphs, nullptr);
    // The texture's top left at the box's; rows of the frame count up.
    const int left = static_cast<int>(box.x), top = static_cast<int>(box.y + box.height);
    int wrong = 0, ink = 0;
    for (int j = -3; j < glyphs->h + 3; ++j)
        for (int i = -3; i < glyphs->w + 3; ++i) {
            const bool inside = i >= 0 && j >= 0 && i < glyphs->w && j < glyphs->h;
            const int want =
                inside ? static_cast<const uint8_t*>(glyphs->pixels)[static_cast<ptrdiff_t>(j) * glyphs->pitch + i * 4 + 3] : 0;
            const size_t at = (static_cast<size_t>(top - 1 - j) * static_cast<size_t>(width) + static_cast<size_t>(left + i)) * 4;
            ink += want > 0;
            for (int c = 0; c < 3; ++c)
                if (std::abs(pixels[at + static_cast<size_t>(c)] - want) > 1) ++wrong;
        }
    SDL_FreeSurface(glyphs);
    EXPECT_GT(ink, 1000);
    EXPECT_EQ(wrong, 0);
}

TEST_F(RenderPixelTest, TranslucentPanelsBlendTheSameInTheirMiddleAlongTheirEdgesAndAtTheSeams) {
    // The middle of a sliced panel is all one colour and may be drawn apart
    // from its frame: over what lies behind it blends as its edges do, with
    // neither a gap nor a doubled line where the cells meet.
    GameObject* canvasObj = overlayOnBlack("TestCanvas", 100);
    const Rect panel{290, 230, 700, 260};
    GameObject* o = placed(canvasObj, "Panel", panel);
    auto* im = o->addComponent<Image>();
    std::string error;
    im->setSprite(world->assets().get<Sprite>("RoundedRect", error));
    ASSERT_NE(im->spriteAsset(), nullptr) << error;
    im->type = ImageType::Sliced;
    const float border = 20;  // the rounded rectangle's slices
    for (const Color col : {Color{1, 0.25f, 0, 0.5f}, Color{0, 0.5f, 1, 1}}) {
        SCOPED_TRACE(col.a);
        im->color = col;
        world->step(1.0 / 60);
        draw();
        const Px middle = at(panel.center().x, panel.center().y);
        EXPECT_NEAR(middle.r, col.r * col.a * 255, 2);
        EXPECT_NEAR(middle.g, col.g * col.a * 255, 2);
        EXPECT_NEAR(middle.b, col.b * col.a * 255, 2);
        const float cx = panel.center().x, cy = panel.center().y;
        const float inX[] = {panel.x + 8, panel.x + border - 0.5f, panel.x + border + 0.5f,
                             panel.x + panel.width - border - 0.5f, panel.x + panel.width - border + 0.5f};
        const float inY[] = {panel.y + 8, panel.y + border - 0.5f, panel.y + border + 0.5f,
                             panel.y + panel.height - border - 0.5f, panel.y + panel.height - border + 0.5f};
        for (int k = 0; k < 5; ++k)
            for (const Px p : {at(inX[k], cy), at(cx, inY[k])}) {
                EXPECT_EQ(p.r, middle.r) << k;
                EXPECT_EQ(p.g, middle.g) << k;
                EXPECT_EQ(p.b, middle.b) << k;
            }
    }
}

TEST_F(RenderPixelTest, UiImagesWithClearMarginsShowWhatTheWholeImageShows) {
    // A picture that is clear round a blob at its right edge, against the
    // same picture with ink out at its far sides, which must be drawn whole:
    // wherever it stands, however scaled, and wrapped or clamped, the rows
    // of the blob show alike, its filtered fringe and what a repeating
    // texture brings round to the other edge included.
    GameObject* canvasObj = overlayOnBlack("TestCanvas", 100);
    GameObject* o = world->createObject("Blob", canvasObj);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    auto* im = o->addComponent<Image>();
    constexpr int kSize = 32;
    auto picture = [&](const char* name, TextureWrap wrap, bool farInk) {
        auto tex = std::make_unique<Texture>(kSize, kSize, Color::clear());
        tex->wrap = wrap;
        for (int y = 3; y <= 12; ++y)
            for (int x = 22; x < kSize; ++x) tex->setPixel(x, y, {1, 0.2f, 0.1f, x == 22 || y == 12 ? 0.5f : 1.0f});
        tex->setPixel(24, 5, Color::green());
        if (farInk) {
            tex->setPixel(0, 16, Color::white());
            tex->setPixel(16, kSize - 1, Color::white());
        }
        auto* t = static_cast<Texture*>(world->assets().add("texture", name, std::move(tex)));
        return static_cast<Sprite*>(world->assets().add("sprite", name, Sprite::wholeTexture(t)));
    };
    struct Case {
        float x, y, size;  // frame pixels
    };
    const Case cases[] = {{300, 200, 32}, {300.5f, 200.25f, 32}, {301, 203, 80}};
    for (const TextureWrap wrap : {TextureWrap::Clamp, TextureWrap::Repeat}) {
        const bool repeats = wrap == TextureWrap::Repeat;
        Sprite* trimmed = picture(repeats ? "BlobRepeat" : "BlobClamp", wrap, false);
        Sprite* whole = picture(repeats ? "BlobRepeatWhole" : "BlobClampWhole", wrap, true);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (repeats ? "repeat " : "clamp ") << c.x << "," << c.y << " " << c.size);
            rt->anchoredPosition = {c.x, c.y};
            rt->sizeDelta = {c.size, c.size};
            std::vector<uint8_t> drawn[2];
            for (int k = 0; k < 2; ++k) {
                im->setSprite(k == 0 ? trimmed : whole);
                world->step(1.0 / 60);
                draw();
                drawn[k] = pixels;
            }
            // The blob's texel rows and a row each side, the whole width and
            // beyond (the far ink sits in other rows).
            const float texel = c.size / kSize;
            int wrong = 0, lit = 0;
            for (int y = static_cast<int>(c.y + 2 * texel); y < static_cast<int>(c.y + 14 * texel); ++y)
                for (int x = static_cast<int>(c.x) - 2; x < static_cast<int>(c.x + c.size) + 2; ++x) {
                    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
                    lit += drawn[1][i] > 0;
                    for (size_t ch = 0; ch < 3; ++ch) wrong += drawn[0][i + ch] != drawn[1][i + ch];
                }
            EXPECT_GT(lit, 0);
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
