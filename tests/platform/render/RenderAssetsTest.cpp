// Render assets load from data without any GL context, and materials change
// the way scripts expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace {

using namespace eng;
namespace fs = std::filesystem;

// Checks textures, materials, sprites and fonts as they are loaded from JSON and image files, and
// the colour parser and letterbox arithmetic beside them. Each fixture test gets an empty data
// directory of its own and a store pointed at it; the test writes its files there, loads them by
// bare name and looks at the pixels, the fields or the error text. Loading one name twice gives
// the same object, which several tests use to compare pointers or to see an earlier edit. No test
// opens a window, so pixels are read from memory.
class RenderAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("keycard_render_assets_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        for (const char* d : {"textures", "materials", "sprites"}) fs::create_directories(dir / d);
        store.setDataDir(dir.string());
        registerRenderAssets(store);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    template <class T>
    T* load(const std::string& name, std::string* errorOut = nullptr) {
        std::string error;
        T* a = store.get<T>(name, error);
        if (errorOut) *errorOut = error;
        return a;
    }
    fs::path dir;
    AssetStore store;
};

// Compares each channel, alpha included. The default tolerance is one step of an 8-bit channel,
// which absorbs the rounding of colours stored as bytes.
bool near(const Color& a, const Color& b, float eps = 1.0f / 255) {
    return std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps && std::abs(a.a - b.a) <= eps;
}

TEST_F(RenderAssetsTest, GeneratedTexturesPaintWhatTheirDescriptionSays) {
    write("textures/Tiles.json", R"({"type":"checker","width":8,"height":8,"cells":2,"colorA":"#ff0000","colorB":[0,0,1]})");
    write("textures/Fade.json", R"({"type":"gradient","width":1,"height":64,"from":[0,0,0],"to":[1,1,1]})");
    Texture* tiles = load<Texture>("Tiles");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->width(), 8);
    EXPECT_TRUE(near(tiles->getPixel(0, 0), Color::red()));
    // Two cells across 8 pixels are 4 pixels each, so x = 4 starts the second cell; moving up a
    // cell as well, to (4, 4), returns to the first colour.
    EXPECT_TRUE(near(tiles->getPixel(4, 0), {0, 0, 1, 1}));
    EXPECT_TRUE(near(tiles->getPixel(4, 4), Color::red()));
    EXPECT_EQ(tiles->filter, TextureFilter::Point);
    // Row 0 is the bottom: a vertical gradient starts dark there.
    Texture* fade = load<Texture>("Fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->getPixel(0, 0).r, 0.05f);
    EXPECT_GT(fade->getPixel(0, 63).r, 0.95f);
    // Built-ins need no file.
    EXPECT_NE(load<Texture>("White"), nullptr);
    Texture* circle = load<Texture>("Circle");
    ASSERT_NE(circle, nullptr);
    // The corner lies outside the disc and is fully clear, while a pixel well inside is fully
    // opaque.
    EXPECT_EQ(circle->getPixel(0, 0).a, 0);
    EXPECT_EQ(circle->getPixel(64, 64).a, 1);
}

// Averages red over x0 to x1 and y0 to y1, the upper ends excluded. The rectangle must not be
// empty, since its area is the divisor.
float meanRed(const Texture& t, int x0, int y0, int x1, int y1) {
    float sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += t.getPixel(x, y).r;
    return sum / static_cast<float>((x1 - x0) * (y1 - y0));
}

TEST_F(RenderAssetsTest, WornSurfacesShowTheirJointsAndDirtAndTileWithoutASeam) {
    // Two pieces across 64 pixels are 32 each, so x = 32 and y = 0 are piece edges and (16, 16) is
    // the middle of the first piece. Both piece colours are equal, so only the joint can make a
    // pixel dark.
    write("textures/Tiles.json",
          R"({"type":"surface","width":64,"height":64,"base":"tiles","tiles":[2,2],"joint":0.1,
              "colorA":[0.8,0.8,0.8],"colorB":[0.8,0.8,0.8],"jointColor":[0.1,0.1,0.1]})");
    write("textures/Dirty.json",
          R"({"type":"surface","width":64,"height":64,"base":"concrete","grime":1,"rust":0.5,"stains":0.5,"cracks":0.5})");
    Texture* tiles = load<Texture>("Tiles");
    ASSERT_NE(tiles, nullptr);
    // A joint runs along every piece's edge; the piece's middle keeps its colour.
    EXPECT_LT(tiles->getPixel(32, 16).r, 0.2f);
    EXPECT_LT(tiles->getPixel(16, 0).r, 0.2f);
    EXPECT_GT(tiles->getPixel(16, 16).r, 0.65f);
    Texture* dirty = load<Texture>("Dirty");
    ASSERT_NE(dirty, nullptr);
    // Painted only once its pixels are wanted, at the size it said.
    EXPECT_FALSE(dirty->painted());
    EXPECT_EQ(dirty->width(), 64);
    // Taken before painting: filling in the pixels for the first time is not a change of content,
    // so the version must stay the same.
    const uint32_t version = dirty->version();
    // Asking for the pixels is what paints them; width above was answered without doing so.
    EXPECT_EQ(dirty->pixels().size(), 64u * 64u * 4u);
    EXPECT_TRUE(dirty->painted());
    EXPECT_EQ(dirty->version(), version);
    // Dirt gathers low on a wall (row 0 is the bottom).
    EXPECT_LT(meanRed(*dirty, 0, 0, 64, 16), meanRed(*dirty, 0, 48, 64, 64));
    // Repeated, the last column meets the first as any two neighbours meet.
    float seam = 0, inside = 0;
    // Sums the green steps over all 64 rows, once across the wrap from column 63 to column 0 and
    // once between the neighbouring columns 31 and 32.
    for (int y = 0; y < 64; ++y) {
        seam += std::abs(dirty->getPixel(63, y).g - dirty->getPixel(0, y).g);
        inside += std::abs(dirty->getPixel(31, y).g - dirty->getPixel(32, y).g);
    }
    // The wrap may be up to three times as rough as the inner pair. The added 0.5 is about 0.008 a
    // row, or two 8-bit steps, and keeps the limit usable when the inner columns hardly differ.
    EXPECT_LT(seam, inside * 3 + 0.5f);
}

TEST_F(RenderAssetsTest, BadTextureDataIsReportedWithItsFile) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Each text is a fragment the error must contain, so the wording around it may change. Where
    // the JSON path is given, such as /width, the message must point to the offending field.
    const Case cases[] = {
        {R"({"type":"plaid"})", "unknown texture type"},
        {R"({"type":"solid","width":0})", "out of range"},
        {R"({"type":"solid","width":100000})", "out of range"},
        {R"({"type":"checker","colorA":"red"})", "not a colour"},
        {R"({"type":"checker","cells":"many"})", "bad value"},
        // Checked before they become ints: 1e12 cannot be one.
        {R"({"type":"solid","width":1e12})", "at /width: 1000000000000.0 is out of range"},
        {R"({"type":"solid","height":-1e12})", "at /height: -1000000000000.0 is out of range"},
        {R"({"type":"checker","cells":2.5})", "at /cells: 2.5 is out of range"},
        {R"({"type":"stripes","count":1e300})", "at /count"},
        {R"({"type":"noise","seed":-1})", "at /seed: -1 is out of range"},
        {R"([1, 2)", "not valid JSON"},
        {R"({"type":"surface","base":"marble"})", "at /base: \"marble\" is not one of"},
        {R"({"type":"surface","grime":1.5})", "at /grime: 1.5 is not a number"},
        {R"({"type":"surface","rust":"lots"})", "at /rust"},
        {R"({"type":"surface","tiles":[4]})", "at /tiles"},
        {R"({"type":"surface","tiles":[0, 4]})", "at /tiles"},
        {R"({"type":"surface","stainColor":"brownish"})", "at /stainColor"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A fresh name for each case gives it its own file, and lets the check below tell that the
        // error names that very file.
        const std::string name = "Bad" + std::to_string(i++);
        write("textures/" + name + ".json", c.json);
        std::string error;
        EXPECT_EQ(load<Texture>(name, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(name + ".json"), std::string::npos) << error;
    }
    std::string error;
    // A missing file and a name that climbs out of the data directory both give null.
    EXPECT_EQ(load<Texture>("Nowhere", &error), nullptr);
    EXPECT_EQ(load<Texture>("../escape", &error), nullptr);
}

TEST_F(RenderAssetsTest, PngFilesComeBackTheRightWayUp) {
    // Bottom row red, top row blue, written and read through the store.
    std::vector<uint8_t> px = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    std::string error;
    // The first 8 bytes are the bottom row, so pixel (1, 0) is bytes 4 to 7, red, and (0, 1) is
    // bytes 8 to 11, blue.
    ASSERT_TRUE(writePng((dir / "textures/Flag.png").string(), px, 2, 2, error)) << error;
    Texture* t = load<Texture>("Flag", &error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_TRUE(near(t->getPixel(1, 0), Color::red()));
    EXPECT_TRUE(near(t->getPixel(0, 1), {0, 0, 1, 1}));
}

TEST_F(RenderAssetsTest, PicturesThatCanBeMadeAgainGiveTheirPixelsBack) {
    // Four different pixels, the last with alpha 128, so a swapped row or column or a lost alpha
    // would show when the file is read again.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::string error;
    ASSERT_TRUE(writePng((dir / "textures/Flag.png").string(), px, 2, 2, error)) << error;
    write("textures/Worn.json", R"({"type":"surface","width":32,"height":32,"base":"concrete","grime":1,"rust":0.5})");
    write("textures/Icon.json", R"({"type":"shapes","width":16,"height":16,"shapes":[{"shape":"circle","center":[0.5,0.5],"radius":0.3,"color":[1,0,0]}]})");
    Texture* edited = load<Texture>("Checker");
    ASSERT_NE(edited, nullptr);
    // The store keeps this object, so the Checker case in the loop below loads the edited texture
    // and not a new one.
    edited->setPixel(0, 0, Color::red());
    struct Case {
        const char* name;
        bool givesBack;
    };
    // An image file, a painted surface, shapes, a built-in description; one
    // changed in code cannot be made again and keeps its pixels.
    for (const Case& c : {Case{"Flag", true}, Case{"Worn", true}, Case{"Icon", true}, Case{"Noise", true},
                          Case{"Checker", false}}) {
        SCOPED_TRACE(c.name);
        Texture* t = load<Texture>(c.name, &error);
        ASSERT_NE(t, nullptr) << error;
        // Copied, not referenced, because the release below empties the texture's own buffer. The
        // call also paints a surface that was not painted yet, so there is something to release.
        const std::vector<uint8_t> before = t->pixels();
        const uint32_t version = t->version();
        EXPECT_EQ(t->releasePixels(), c.givesBack);
        EXPECT_EQ(t->painted(), !c.givesBack);
        // A second release of pixels not yet made again gives nothing more.
        EXPECT_FALSE(t->releasePixels());
        // Reading the pixels makes them again from the file or description, and they must match
        // byte for byte.
        EXPECT_EQ(t->pixels(), before);
        // Releasing and remaking leave the content as it was, so the version must not move.
        EXPECT_EQ(t->version(), version);
        EXPECT_EQ(t->width() * t->height() * 4, static_cast<int>(before.size()));
    }
    EXPECT_TRUE(near(edited->getPixel(0, 0), Color::red()));
    // Changed after it was made again, a picture keeps the change.
    Texture* worn = load<Texture>("Worn");
    // The loop's last read of Worn painted it again after its release, so this edit lands on
    // remade pixels and must still mark the texture as not repeatable.
    worn->setPixel(3, 3, Color::red());
    EXPECT_FALSE(worn->releasePixels());
    EXPECT_TRUE(near(worn->getPixel(3, 3), Color::red()));
}

TEST_F(RenderAssetsTest, MaterialsReadColoursTexturesAndEmission) {
    // Mixes a plain key, "color", with a property name, "_EmissionColor", and an array colour with
    // a hex one. The three-number colour gets alpha 1.
    write("materials/Lamp.json", R"({"color":[0.2,0.2,0.2],"_EmissionColor":"#00ff00","mainTexture":"Checker",
                                     "offset":[0.5,0],"blend":"transparent"})");
    Material* m = load<Material>("Lamp");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(near(m->color, {0.2f, 0.2f, 0.2f, 1}));
    EXPECT_TRUE(near(m->getColor("_EmissionColor"), Color::green()));
    // The material points at the store's own texture, so the pointers are equal and an edit to
    // that texture shows in the material.
    EXPECT_EQ(m->mainTexture, load<Texture>("Checker"));
    EXPECT_EQ(m->mainTextureOffset, Vec2(0.5f, 0));
    EXPECT_TRUE(m->isTransparent());
    EXPECT_NE(load<Material>("Default"), nullptr);

    struct Case {
        const char* json;
        const char* says;
    };
    // An unknown texture name fails the whole material instead of leaving it without a texture,
    // and the error names the field.
    const Case bad[] = {
        {R"({"mainTexture":"NoSuchTexture"})", "mainTexture"},
        {R"({"color":"#12345"})", "not a colour"},
        {R"({"blend":"additive"})", "blend"},
        {R"("just a string")", "not a JSON object"},
    };
    int i = 0;
    for (const Case& c : bad) {
        const std::string name = "BadMat" + std::to_string(i++);
        write("materials/" + name + ".json", c.json);
        std::string error;
        EXPECT_EQ(load<Material>(name, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(RenderAssetsTest, NamedPropertiesChangeOnlyWhatTheyName) {
    Material m;
    EXPECT_TRUE(m.setColor("_EmissionColor", Color::red()));
    EXPECT_EQ(m.emissionColor, Color::red());
    EXPECT_EQ(m.color, Color::white());
    EXPECT_TRUE(m.setColor("_Color", Color::green()));
    EXPECT_EQ(m.color, Color::green());
    // A misspelt property changes nothing and says so.
    EXPECT_FALSE(m.setColor("_EmisionColor", Color::black()));
    EXPECT_EQ(m.emissionColor, Color::red());
    Texture t(2, 2);
    EXPECT_TRUE(m.setTexture("_MainTex", &t));
    EXPECT_EQ(m.getTexture("_MainTex"), &t);
    // The name is unknown, so the null is not stored anywhere and the main texture set above
    // stays.
    EXPECT_FALSE(m.setTexture("_BumpMap", nullptr));
    EXPECT_EQ(m.mainTexture, &t);
}

TEST_F(RenderAssetsTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    World world;
    // The world has a store of its own, separate from the fixture's, and it needs its loaders
    // registered too.
    registerRenderAssets(world.assets());
    // The store takes ownership through the unique_ptr and returns a base pointer, hence the cast;
    // the test keeps only plain pointers.
    auto* shared = static_cast<Material*>(world.assets().add(Material::kAssetKind, "Panel", std::make_unique<Material>()));
    auto* lamp = static_cast<Material*>(world.assets().add(Material::kAssetKind, "PanelLamp", std::make_unique<Material>()));
    GameObject* o1 = world.createObject("One");
    GameObject* o2 = world.createObject("Two");
    auto* r1 = o1->addComponent<MeshRenderer>();
    auto* r2 = o2->addComponent<MeshRenderer>();
    for (MeshRenderer* r : {r1, r2}) {
        r->setSharedMaterial(0, shared);
        r->setSharedMaterial(1, lamp);
    }
    // The indicator is material 1: tinting it on one renderer touches neither
    // the asset nor the other renderer.
    Material* own = r1->material(1);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, lamp);
    EXPECT_TRUE(own->isRuntimeCopy());
    own->setColor("_EmissionColor", Color::green());
    // A second call returns the same copy, so earlier tints are kept and copies do not pile up.
    EXPECT_EQ(r1->material(1), own);
    EXPECT_EQ(r1->drawnMaterial(1)->emissionColor, Color::green());
    EXPECT_EQ(lamp->emissionColor, Color::black());
    EXPECT_EQ(r2->drawnMaterial(1), lamp);
    EXPECT_EQ(r1->drawnMaterial(0), shared);
    // A slot that was never set gives null, not a new material.
    EXPECT_EQ(r1->material(5), nullptr);
    // A new shared material replaces the copy.
    r1->setSharedMaterial(1, shared);
    // The green tint goes with the copy: the slot draws the shared material again.
    EXPECT_EQ(r1->drawnMaterial(1), shared);
}

TEST_F(RenderAssetsTest, SpritesCutTheirTextureAndFontsOnlyNeedTheirFile) {
    write("textures/Atlas.json", R"({"type":"solid","width":64,"height":32})");
    // The rectangle is x, y, width, height in pixels. In the 64 by 32 atlas it spans 32/64 = 0.5
    // to 64/64 = 1 across and 0 to 1 up, so uvRect holds two corners, not a corner and a size.
    write("sprites/Knob.json", R"({"texture":"Atlas","rect":[32,0,32,32],"border":[8,8,8,8]})");
    // 48 + 32 = 80 passes the atlas width of 64, so the sprite is refused, not clipped.
    write("sprites/Outside.json", R"({"texture":"Atlas","rect":[48,0,32,32]})");
    Sprite* knob = load<Sprite>("Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->size(), Vec2(32, 32));
    EXPECT_EQ(knob->uvRect(), Vec4(0.5f, 0, 1, 1));
    EXPECT_EQ(knob->border, Vec4(8, 8, 8, 8));
    std::string error;
    EXPECT_EQ(load<Sprite>("Outside", &error), nullptr);
    EXPECT_NE(error.find("outside"), std::string::npos) << error;
    // Without a description, the texture of the same name.
    Sprite* white = load<Sprite>("White");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->texture, load<Texture>("White"));
    // This built-in sprite comes with a border, though no sprite file was written for it.
    EXPECT_GT(load<Sprite>("RoundedRect")->border.x, 0);

    Font* font = load<Font>(Font::kDefaultName);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(fs::exists(font->path()));
    EXPECT_EQ(load<Font>("NoSuchFace", &error), nullptr);
}

TEST(ColorParseTest, AcceptsTheWrittenFormsOnly) {
    struct Case {
        const char* json;
        bool ok;
        Color expected;
    };
    // Arrays need three or four numbers, and objects need r, g and b; a missing alpha reads as 1.
    // In a hex string the last pair is alpha: 80 is 128, giving 128/255.
    const Case cases[] = {
        {"[1, 0.5, 0]", true, {1, 0.5f, 0, 1}},
        {"[0, 0, 0, 0.25]", true, {0, 0, 0, 0.25f}},
        {R"({"r": 0.1, "g": 0.2, "b": 0.3})", true, {0.1f, 0.2f, 0.3f, 1}},
        {R"("#FF000080")", true, {1, 0, 0, 128 / 255.0f}},
        {R"("#00ff00")", true, {0, 1, 0, 1}},
        {"[1, 2]", false, {}},
        {R"(["1", 0, 0])", false, {}},
        {R"("#GG0000")", false, {}},
        {R"("red")", false, {}},
        {R"({"r": 1, "g": 1})", false, {}},
        {"5", false, {}},
    };
    for (const Case& c : cases) {
        Color out;
        EXPECT_EQ(parseColor(nlohmann::json::parse(c.json), out), c.ok) << c.json;
        // The output is compared only after a successful parse; what a failed one leaves in it is
        // not part of the check.
        if (c.ok) {
            EXPECT_TRUE(near(out, c.expected, 1e-4f)) << c.json;
        }
    }
}

TEST(LetterboxTest, KeepsTheReferenceShapeCentred) {
    struct Case {
        int w, h;
        PixelRect expected;
    };
    // The largest 16:9 rectangle that fits, centred. 1280x1024 keeps the full width, needs 720
    // rows and leaves (1024 - 720) / 2 = 152 below; 640x720 gives 640 * 9 / 16 = 360 rows,
    // starting at 180. An empty window gives an empty rectangle.
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},   {1920, 1080, {0, 0, 1920, 1080}}, {1280, 1024, {0, 152, 1280, 720}},
        {2000, 720, {360, 0, 1280, 720}}, {640, 720, {0, 180, 640, 360}},   {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(letterboxViewport(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

}  // namespace

// The fixture sits in the unnamed namespace closed above, but its name is still visible to the end
// of this source file.
TEST_F(RenderAssetsTest, ShapeTexturesPaintTheirShapesInOrder) {
    // A 20x20 picture: a red square, a green disc over its middle with a hole
    // cut out of its centre, a blue bar and triangle, on a clear background.
    write("textures/Shapes.json", R"({"type":"shapes","width":20,"height":20,"shapes":[
        {"shape":"rect","center":[0.5,0.5],"size":[0.8,0.8],"color":"#ff0000"},
        {"shape":"circle","center":[0.5,0.5],"radius":0.3,"color":"#00ff00","stroke":"#000000","strokeWidth":0.1},
        {"shape":"circle","center":[0.5,0.5],"radius":0.1,"erase":true},
        {"shape":"line","from":[0.1,0.05],"to":[0.9,0.05],"width":0.1,"color":"#0000ff"},
        {"shape":"polygon","points":[[0,1],[0.15,1],[0,0.85]],"color":[1,1,0,0.5]}]})");
    Texture* t = load<Texture>("Shapes");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(near(t->getPixel(10, 10), Color::clear(), 1.0f)) << "erased";
    // The erasing circle comes after the disc and square in the list and cuts through both, down
    // to clear; placed earlier, it would be painted over.
    EXPECT_EQ(t->getPixel(10, 10).a, 0);
    EXPECT_TRUE(near(t->getPixel(10, 12), {0, 1, 0, 1})) << "the disc inside its stroke";
    // Shapes are placed in fractions of the picture. This pixel's centre is about 0.23 from the
    // middle, so a stroke 0.1 wide on a radius of 0.3 reaches inward, from 0.2 to 0.3. The pixel
    // at (10, 12) is about 0.13 away, between the hole and the stroke.
    EXPECT_TRUE(near(t->getPixel(10, 14), {0, 0, 0, 1})) << "the stroke at the disc's edge";
    EXPECT_TRUE(near(t->getPixel(3, 10), Color::red())) << "the square outside the disc";
    // The bar is centred at 0.05 and 0.1 wide, so it fills 0 to 0.1 up the picture, just below the
    // square.
    EXPECT_TRUE(near(t->getPixel(10, 0), {0, 0, 1, 1})) << "the bar";
    // Nothing lies under this corner, so the triangle's own alpha of 0.5 is what remains.
    EXPECT_TRUE(near(t->getPixel(0, 19), {1, 1, 0, 0.5f})) << "the half-clear triangle";
    EXPECT_EQ(t->getPixel(19, 19).a, 0) << "the background is clear";

    // The index in a message counts from 0, so a good circle followed by a bad rect is reported as
    // shapes[1].
    const struct {
        const char* json;
        const char* says;
    } bad[] = {
        {R"({"type":"shapes","shapes":[{"shape":"star"}]})", "shapes[0]: unknown shape \"star\""},
        {R"({"type":"shapes","shapes":[{"shape":"circle"},{"shape":"rect","center":[1]}]})", "shapes[1]: \"center\""},
        {R"({"type":"shapes","shapes":[{"shape":"polygon","points":[[0,0],[1,1]]}]})", "three points"},
        {R"({"type":"shapes","shapes":[{"shape":"line","color":"pink"}]})", "\"color\" is not a colour"},
        {R"({"type":"shapes","shapes":{"shape":"circle"}})", "not a list"},
    };
    int i = 0;
    for (const auto& c : bad) {
        const std::string name = "BadShapes" + std::to_string(i++);
        write("textures/" + name + ".json", c.json);
        std::string error;
        EXPECT_EQ(load<Texture>(name, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(name + ".json"), std::string::npos) << error;
    }
}
