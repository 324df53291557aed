/*
 * Loads scenes and templates through SceneLoader and checks the resulting worlds, then feeds it
 * broken files and checks the refusals. The Loaded fixture works on the data folder in the source
 * tree: it opens the build list and hands the loader to the world, which then loads scenes by
 * index. The BadFiles fixture writes its own files into a temporary folder and mostly calls
 * buildScene directly, which returns root objects without a scene change; errors are matched by
 * file, line, JSON pointer or reason. The last test covers the pointer-to-line lookup by itself.
 */
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "fixtures/TestComponents.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"

// The "class" strings in the JSON below are matched against registered components, so the three
// test types are registered here; "Nope" is not, which is what makes it an unknown component.
ENG_REGISTER_COMPONENT(TestTarget);
ENG_REGISTER_COMPONENT(TestEveryField);
ENG_REGISTER_COMPONENT(TestProbe);

namespace {

namespace fs = std::filesystem;
using eng::GameObject;

const std::string kData = std::string(KEYCARD_SOURCE_DIR) + "/tests/platform/scene/data";

// Opening comes before setSceneProvider, and load must come after both, because an index means a
// position in the build list that open read.
struct Loaded {
    eng::World world;
    eng::SceneLoader loader{kData};
    Loaded() {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        addTestMaterials(world);
        world.assets().setDataDir(kData);
        std::string err;
        EXPECT_TRUE(loader.open(err)) << err;
        world.setSceneProvider(&loader);
    }
    void load(int index) {
        std::string err;
        ASSERT_TRUE(world.loadSceneNow(index, err)) << err;
    }
};

TEST(SceneLoader, ReadsEveryFieldKind) {
    Loaded l;
    l.load(0);
    GameObject* holder = l.world.find("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->tag(), "Items");
    EXPECT_EQ(holder->layer(), 5);
    EXPECT_EQ(holder->transform().localPosition(), eng::Vec3(1, 2, 3));
    EXPECT_NEAR(holder->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(holder->transform().localScale(), eng::Vec3(2, 2, 2));

    auto* f = holder->getComponent<TestEveryField>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->count, -7);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_TRUE(f->on);
    EXPECT_EQ(f->title, "Hello there");
    EXPECT_EQ(f->mood, TestMood::ANGRY);
    EXPECT_EQ(f->v2, eng::Vec2(1, 2));
    EXPECT_EQ(f->v3, eng::Vec3(1, 2, 3));
    EXPECT_EQ(f->v4, eng::Vec4(1, 2, 3, 4));
    // turn is a quaternion, so the angle is converted back to degrees and compared within 0.001
    // rather than exactly.
    EXPECT_NEAR(eng::quatToEuler(f->turn).z, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(f->tint.r, 1.0f);
    // 128 / 255 is about 0.50196, so a channel rounded to 0.5 would fail.
    EXPECT_FLOAT_EQ(f->tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(f->tint.b, 0.0f);
    EXPECT_FLOAT_EQ(f->tint.a, 128.0f / 255.0f);

    GameObject* child = l.world.find("Later/Child");
    ASSERT_NE(child, nullptr);
    // References may point at objects written further down the file.
    EXPECT_EQ(f->other.get(), child);
    EXPECT_EQ(f->spot.get(), &l.world.find("Later")->transform());
    EXPECT_EQ(f->target.get(), child->getComponent<TestTarget>());
    EXPECT_EQ(f->target->hits, 4);

    EXPECT_EQ(f->spawn.path, "templates/crate.json");
    ASSERT_TRUE(f->material);
    EXPECT_EQ(f->material.name, "red");
    EXPECT_EQ(f->material->assetName(), "red");

    EXPECT_EQ(f->numbers, (std::vector<int32_t>{3, 1, 2}));
    ASSERT_EQ(f->points.size(), 2u);
    EXPECT_EQ(f->points[0].label, "a");
    EXPECT_EQ(f->points[0].at, eng::Vec3(0, 0, 1));
    EXPECT_EQ(f->points[0].marker.get(), holder);
    EXPECT_EQ(f->points[1].label, "b");
    EXPECT_FALSE(f->points[1].marker);
    // A partial record keeps the defaults of what it leaves out.
    EXPECT_EQ(f->main.label, "unset");
    EXPECT_EQ(f->main.at, eng::Vec3(9, 9, 9));

    // An inactive object is still found by path. Its active flag and the enabled flag of its
    // component are separate values, so both are checked.
    GameObject* hidden = holder->find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(hidden->getComponent<TestTarget>()->enabled());
}

TEST(SceneLoader, EveryObjectIsInTheWorldBeforeTheFirstHandlerRuns) {
    Loaded l;
    l.load(0);
    auto* probe = l.world.find("Holder")->getComponent<TestProbe>();
    EXPECT_EQ(probe->created, 1);
    EXPECT_TRUE(probe->sawLater);
}

TEST(SceneLoader, TemplateInstancesWithOverrides) {
    Loaded l;
    l.load(1);
    GameObject* m1 = l.world.find("Monster1");
    GameObject* m2 = l.world.find("Monster2");
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(m1->transform().localPosition(), eng::Vec3(5, 0, 0));

    // Monster2 serves as the control: where Monster1 has an overridden value, such as speed 4,
    // Monster2 must still show its own, 0.
    auto* f1 = m1->getComponent<TestEveryField>();
    auto* f2 = m2->getComponent<TestEveryField>();
    EXPECT_EQ(f1->title, "monster");
    EXPECT_FLOAT_EQ(f1->speed, 4.0f);
    EXPECT_FLOAT_EQ(f2->speed, 0.0f);
    // Index 1 is replaced on its own: 1, 2, 3 becomes 1, 9, 3, while the length and the other two
    // elements stay.
    EXPECT_EQ(f1->numbers, (std::vector<int32_t>{1, 9, 3}));
    EXPECT_EQ(f2->numbers, (std::vector<int32_t>{1, 2, 3}));
    // An override's reference resolves in the scene that writes it.
    EXPECT_EQ(f1->spot.get(), &l.world.find("Player")->transform());
    // A template's own references point into each copy, not into the first.
    EXPECT_EQ(f1->other.get(), m1->find("Body/Head"));
    EXPECT_EQ(f2->other.get(), m2->find("Body/Head"));
    EXPECT_EQ(f1->target.get(), m1->find("Body")->getComponent<TestTarget>());

    // Body carries two TestTarget components, which tests that an override can pick one of several
    // of the same class: the second reads 21 here against 20 in the other copy, while the first
    // reads 10.
    std::vector<TestTarget*> b1, b2;
    m1->find("Body")->getComponents(b1);
    m2->find("Body")->getComponents(b2);
    ASSERT_EQ(b1.size(), 2u);
    EXPECT_EQ(b1[0]->hits, 10);
    EXPECT_EQ(b1[1]->hits, 21);
    EXPECT_EQ(b2[1]->hits, 20);

    // A nested template instance, overridden from the outer scene.
    GameObject* head1 = m1->find("Body/Head");
    EXPECT_FALSE(head1->activeSelf());
    EXPECT_EQ(head1->tag(), "Untagged");
    EXPECT_EQ(head1->getComponent<TestTarget>()->hits, 1);
    EXPECT_TRUE(m2->find("Body/Head")->activeSelf());
    EXPECT_EQ(m2->find("Body/Head")->tag(), "Items");
    EXPECT_NE(m2->find("Extra"), nullptr);

    // Watcher lies outside both instances, yet its references reach into them by path. Body has
    // two TestTargets and the reference yields b1[0], so a component reference takes the first of
    // its class.
    auto* watcher = l.world.find("Watcher")->getComponent<TestEveryField>();
    EXPECT_EQ(watcher->other.get(), m2->find("Body/Head"));
    EXPECT_EQ(watcher->target.get(), b1[0]);
}

TEST(SceneLoader, InstantiatesTemplatesAtRunTime) {
    Loaded l;
    l.load(1);
    GameObject* a = l.world.instantiate(eng::TemplateRef{"templates/monster.json"}, eng::Vec3(0, 0, 7), eng::Quat(1, 0, 0, 0));
    GameObject* b = l.world.instantiate(eng::TemplateRef{"templates/monster.json"});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->transform().position(), eng::Vec3(0, 0, 7));
    EXPECT_EQ(a->getComponent<TestEveryField>()->other.get(), a->find("Body/Head"));
    EXPECT_EQ(b->getComponent<TestEveryField>()->other.get(), b->find("Body/Head"));
    EXPECT_TRUE(a->activeInHierarchy());

    // Clearing the log first makes sure that the last line read below was written by the failing
    // instantiate call.
    eng::Log::clear();
    EXPECT_EQ(l.world.instantiate(eng::TemplateRef{"templates/none.json"}), nullptr);
    ASSERT_FALSE(eng::Log::lines().empty());
    EXPECT_NE(eng::Log::lines().back().text.find("templates/none.json"), std::string::npos);
}

TEST(SceneLoader, SceneChangeKeepsOnlyKeptObjects) {
    Loaded l;
    l.load(0);
    GameObject* holder = l.world.find("Holder");
    l.world.keepAcrossLoads(holder);
    // later is a Ref because its object is destroyed by the scene change: a Ref then tests false,
    // while a raw pointer would dangle. holder can stay a raw pointer, since its object is kept.
    eng::Ref<GameObject> later = l.world.find("Later");
    l.world.loadScene(1);
    // loadScene is followed by one step before the result is checked, whereas loadSceneNow, used
    // by the fixture, takes effect before it returns.
    l.world.step(1.0 / 60);
    EXPECT_EQ(l.world.activeSceneIndex(), 1);
    EXPECT_EQ(l.world.find("Holder"), holder);
    EXPECT_FALSE(later);
    EXPECT_NE(l.world.find("Monster1"), nullptr);
    // The kept object's references into the old scene read as none now.
    EXPECT_FALSE(holder->getComponent<TestEveryField>()->other);
}

// ---- refused files ----------------------------------------------------------

class BadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        // The process id and the test name keep the folder apart from others, so tests run at the
        // same time by several processes do not delete each other's files; a folder left by an
        // earlier run with the same id is removed first.
        dir_ = fs::temp_directory_path() / ("keycard_scene_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "templates");
        addTestMaterials(world_);
        world_.assets().setDataDir(dir_.string());
    }
    // Runs even when a fatal assertion has ended the test body, so the folder does not stay
    // behind.
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& path, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the loader opens it. An existing file is overwritten, but its folder must exist;
        // SetUp makes scenes and templates.
        std::ofstream(dir_ / path) << text;
    }
    // Builds scenes/bad.json; returns the error ("" when it loaded).
    std::string build() {
        // A new loader for each build keeps anything it remembers about files from reaching the
        // next case, which may write other text under the same template name.
        eng::SceneLoader loader(dir_.string());
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string err;
        bool ok = loader.buildScene(world_, "scenes/bad.json", roots, err);
        // The return value and the error text must agree: a refusal without a message fails here,
        // and so does a success that leaves one.
        EXPECT_EQ(ok, err.empty());
        if (!ok) {
            EXPECT_TRUE(roots.empty()) << "a refused file must hand out no objects";
        }
        return err;
    }
    fs::path dir_;
    eng::World world_;
};

// message is matched as a part of the error, not as the whole text: cases that care about the
// position include the line or pointer, the others give just the reason.
struct BadCase {
    const char* what;
    std::map<std::string, std::string> files;  // scenes/bad.json and what it uses
    std::string message;                       // expected in the error, with FILE:LINE
};

TEST_F(BadFiles, AreRefusedWithFileLineAndReason) {
    // The crate is a single object with one TestTarget. It therefore has no child for the Lid
    // override and no second TestTarget for TestTarget#1, where the number counts from 0.
    const std::string crate = R"({ "name": "Crate", "components": [{ "class": "TestTarget" }] })";
    const std::vector<BadCase> cases = {
        {"malformed JSON", {{"scenes/bad.json", "{\n  \"objects\": [\n    { \"name\": \"A\" },\n  ]\n}"}},
         "scenes/bad.json:4: malformed JSON"},
        {"unknown component",
         {{"scenes/bad.json", "{ \"objects\": [\n { \"name\": \"A\",\n   \"components\": [{ \"class\": \"Nope\" }] }\n] }"}},
         "scenes/bad.json:3: at /objects/0/components/0/class: unknown component \"Nope\""},
        {"unknown field",
         {{"scenes/bad.json", "{ \"objects\": [{ \"components\": [\n{ \"class\": \"TestEveryField\",\n \"cuont\": 1 }] }] }"}},
         "scenes/bad.json:3: at /objects/0/components/0/cuont: TestEveryField has no field \"cuont\""},
        {"wrong type",
         {{"scenes/bad.json", "{ \"objects\": [{ \"components\": [{ \"class\": \"TestEveryField\",\n \"count\": \"three\" }] }] }"}},
         "scenes/bad.json:2: at /objects/0/components/0/count: expected int, got string"},
        {"float for an int",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "class": "TestEveryField", "count": 1.5 }] }] })"}},
         "expected int, got number"},
        {"int out of range",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "class": "TestEveryField", "count": 3000000000 }] }] })"}},
         "does not fit in 32 bits"},
        {"unknown enumeration name",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "class": "TestEveryField", "mood": "HAPPY" }] }] })"}},
         "at /objects/0/components/0/mood: TestMood has no value named \"HAPPY\""},
        {"vector of the wrong size",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "class": "TestEveryField", "v3": [1, 2] }] }] })"}},
         "expected vec3 as an array of 3 numbers, got an array of 2"},
        {"bad colour",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "class": "TestEveryField", "tint": "#12" }] }] })"}},
         "expected a colour"},
        {"unknown record field",
         {{"scenes/bad.json",
           R"({ "objects": [{ "components": [{ "class": "TestEveryField", "points": [{}, { "lable": "x" }] }] }] })"}},
         "at /objects/0/components/0/points/1/lable: TestPoint has no field \"lable\""},
        {"unresolved reference",
         {{"scenes/bad.json",
           "{ \"objects\": [\n { \"name\": \"A\", \"components\": [{ \"class\": \"TestEveryField\",\n \"other\": \"Nobody/Here\" }] }] }"}},
         "scenes/bad.json:3: at /objects/0/components/0/other: reference \"Nobody/Here\" does not resolve"},
        {"component reference to an object without it",
         {{"scenes/bad.json",
           R"({ "objects": [{ "name": "A", "components": [{ "class": "TestEveryField", "target": "A" }] }] })"}},
         "reference \"A\" does not resolve: the object has no TestTarget"},
        {"reference inside an array of records",
         {{"scenes/bad.json",
           R"({ "objects": [{ "name": "A", "components": [{ "class": "TestEveryField", "points": [{ "marker": "B" }] }] }] })"}},
         "at /objects/0/components/0/points/0/marker: reference \"B\" does not resolve"},
        {"unknown asset",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "class": "TestEveryField", "material": "green" }] }] })"}},
         "material \"green\" does not resolve"},
        {"missing template file for a field",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "class": "TestEveryField", "spawn": "templates/gone.json" }] }] })"}},
         "template \"templates/gone.json\" does not resolve"},
        {"missing template for an instance",
         {{"scenes/bad.json", R"({ "objects": [{ "template": "templates/gone.json" }] })"}},
         "at /objects/0/template: template \"templates/gone.json\" cannot be used"},
        {"template cycle",
         {{"scenes/bad.json", R"({ "objects": [{ "template": "templates/a.json" }] })"},
          {"templates/a.json", R"({ "name": "A", "children": [{ "template": "templates/b.json" }] })"},
          {"templates/b.json", R"({ "name": "B", "children": [{ "template": "templates/a.json" }] })"}},
         "template cycle: templates/a.json -> templates/b.json -> templates/a.json"},
        {"fault inside a template names the template",
         {{"scenes/bad.json", "{ \"objects\": [\n\n { \"template\": \"templates/c.json\" }] }"},
          {"templates/c.json", "{ \"name\": \"C\",\n \"components\": [{ \"class\": \"TestTarget\", \"hits\": true }] }"}},
         "templates/c.json:2: at /components/0/hits: expected int, got boolean (used at "},
        {"template reference that leaves the template",
         {{"scenes/bad.json", R"({ "objects": [{ "name": "Out" }, { "template": "templates/d.json" }] })"},
          {"templates/d.json", R"({ "name": "D", "components": [{ "class": "TestEveryField", "other": "Out" }] })"}},
         "reference \"Out\" does not resolve: no such object in this template"},
        {"override of an object the template lacks",
         {{"scenes/bad.json", R"({ "objects": [{ "template": "templates/crate.json", "overrides": { "Lid": { "active": false } } }] })"},
          {"templates/crate.json", crate}},
         "at /objects/0/overrides/Lid: no object \"Lid\" in this instance"},
        {"override of a component the object lacks",
         {{"scenes/bad.json",
           R"({ "objects": [{ "template": "templates/crate.json", "overrides": { ".": { "TestTarget#1": { "hits": 2 } } } }] })"},
          {"templates/crate.json", crate}},
         "\".\" has no component TestTarget#1"},
        {"override of an unknown field",
         {{"scenes/bad.json",
           R"({ "objects": [{ "template": "templates/crate.json", "overrides": { ".": { "TestTarget": { "hitz": 2 } } } }] })"},
          {"templates/crate.json", crate}},
         "at /objects/0/overrides/./TestTarget/hitz: TestTarget has no field \"hitz\""},
        {"override with a component index too large",
         {{"scenes/bad.json",
           R"({ "objects": [{ "template": "templates/crate.json", "overrides": { ".": { "TestTarget#99999999999999999999999": {} } } }] })"},
          {"templates/crate.json", crate}},
         "\"TestTarget#99999999999999999999999\" is not Class or Class#n"},
        {"overrides on a plain object",
         {{"scenes/bad.json", R"({ "objects": [{ "name": "A", "overrides": {} }] })"}},
         "overrides belong to template instances"},
        {"misspelt object key",
         {{"scenes/bad.json", R"({ "objects": [{ "name": "A", "positon": [0, 0, 0] }] })"}},
         "at /objects/0/positon: unknown key \"positon\""},
        {"component without a class",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "hits": 1 }] }] })"}},
         "a component names its class"},
        {"objects not an array",
         {{"scenes/bad.json", R"({ "objects": { "name": "A" } })"}},
         "at /objects: expected an array of objects, got object"},
        {"active not a boolean",
         {{"scenes/bad.json", R"({ "objects": [{ "active": 1 }] })"}},
         "at /objects/0/active: expected true or false, got integer"},
        {"float out of range",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "class": "TestEveryField", "speed": 1e39 }] }] })"}},
         "at /objects/0/components/0/speed: number 1e+39 does not fit in a float"},
        // Templates are data-folder files, like every asset.
        {"template at an absolute path",
         {{"scenes/bad.json", R"({ "objects": [{ "template": "/etc/passwd" }] })"}},
         "at /objects/0/template: template \"/etc/passwd\" cannot be used: \"/etc/passwd\" is outside the data folder"},
        {"template above the data folder",
         {{"scenes/bad.json", R"({ "objects": [{ "template": "../../x.json" }] })"}},
         "\"../../x.json\" is outside the data folder"},
        {"template field above the data folder",
         {{"scenes/bad.json", R"({ "objects": [{ "components": [{ "class": "TestEveryField", "spawn": "templates/../../x.json" }] }] })"}},
         "is outside the data folder"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& [path, text] : c.files) write(path, text);
        std::string err = build();
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
        // Appending an empty path gives dir_ with a trailing separator, so the error has to
        // contain the full folder path and not just the relative name in message.
        EXPECT_NE(err.find((dir_ / "").string()), std::string::npos) << "the message names the file: " << err;
        // Removing the files keeps a template written for one case from satisfying a later one
        // that expects it to be absent.
        for (auto& [path, text] : c.files) fs::remove(dir_ / path);
    }
}

TEST_F(BadFiles, DeepOrHugeFilesAreRefusedAtTheirLimit) {
    // Children inside children far past the limit: refused, not a stack overflow.
    std::string deep = R"({ "objects": [)";
    const int levels = 20000;
    for (int i = 0; i < levels; ++i) deep += R"({ "name": "L", "children": [)";
    deep += "{}";
    for (int i = 0; i < levels; ++i) deep += "] }";
    deep += "] }";
    write("scenes/bad.json", deep);
    std::string err = build();
    EXPECT_NE(err.find("objects nest deeper than 100 levels"), std::string::npos) << err.substr(0, 300);
    EXPECT_NE(err.find("scenes/bad.json:1: at /objects/0"), std::string::npos) << err.substr(0, 300);

    // Exactly at the limit still loads; one level more through a template does not.
    auto nested = [](int n, const std::string& inner) {
        // Wraps inner in n objects, so an inner object ends up at level n + 1: nested(kMaxDepth -
        // 1, "{}") is kMaxDepth levels deep.
        std::string s;
        for (int i = 0; i < n; ++i) s += R"({ "children": [)";
        s += inner;
        for (int i = 0; i < n; ++i) s += "] }";
        return s;
    };
    write("scenes/bad.json", R"({ "objects": [)" + nested(eng::SceneLoader::kMaxDepth - 1, "{}") + "] }");
    EXPECT_EQ(build(), "");
    // With a limit of 100, the template is 51 levels deep. The scene below puts 50 objects around
    // the instance, whose place is taken by the template's root, so the deepest object is at level
    // 50 + 51 = 101. Neither file is too deep alone, so this passes only if depth is counted
    // across template boundaries.
    write("templates/deep.json", nested(eng::SceneLoader::kMaxDepth / 2, "{}"));
    write("scenes/bad.json", R"({ "objects": [)" + nested(eng::SceneLoader::kMaxDepth / 2, R"({ "template": "templates/deep.json" })") + "] }");
    err = build();
    EXPECT_NE(err.find("templates/deep.json:1: at /children/0"), std::string::npos) << err.substr(0, 300);
    EXPECT_NE(err.find("(used at "), std::string::npos);

    // Ten of ten of ten ... expands to a million objects: stopped at the limit.
    for (int t = 0; t < 6; ++t) {
        // n0 holds ten instances of n1, and so on down to n5, which holds ten plain objects: 10 to
        // the power 6 leaves from six small files. The tree is just seven levels deep, so the
        // depth limit does not step in and the object count has to.
        std::string kids;
        for (int i = 0; i < 10; ++i) kids += std::string(i ? ", " : "") + (t == 5 ? "{}" : R"({ "template": "templates/n)" + std::to_string(t + 1) + R"(.json" })");
        write("templates/n" + std::to_string(t) + ".json", R"({ "children": [)" + kids + "] }");
    }
    write("scenes/bad.json", R"({ "objects": [{ "template": "templates/n0.json" }] })");
    err = build();
    EXPECT_NE(err.find("more than 50000 objects in one scene or template instance"), std::string::npos) << err.substr(0, 300);
}

TEST_F(BadFiles, AFailedLoadKeepsTheSceneThatWasThere) {
    write("build.json", R"({ "scenes": ["scenes/good.json", "scenes/bad.json"] })");
    write("scenes/good.json", R"({ "objects": [{ "name": "Kept" }, { "name": "Gone" }] })");
    // First is valid and Second is not, so a loader that added objects to the world as it read
    // them would leave First behind.
    write("scenes/bad.json",
          R"({ "objects": [{ "name": "First", "components": [{ "class": "TestProbe" }] }, { "name": "Second", "components": [{ "class": "Nope" }] }] })");
    eng::SceneLoader loader(dir_.string());
    std::string err;
    // open succeeds although bad.json has a fault: it needs the listed files to exist, and their
    // contents are judged when the scene is loaded.
    ASSERT_TRUE(loader.open(err)) << err;
    world_.setSceneProvider(&loader);
    ASSERT_TRUE(world_.loadSceneNow(0, err)) << err;
    // Kept is marked and Gone is not, so the checks below can tell an untouched scene from one
    // that was cleared before the load failed, which would leave Kept alone.
    world_.keepAcrossLoads(world_.find("Kept"));
    EXPECT_FALSE(world_.loadSceneNow(1, err));
    EXPECT_NE(err.find("unknown component \"Nope\""), std::string::npos) << err;
    // The refused scene adds nothing, and the scene that was there stays whole.
    ASSERT_EQ(world_.roots().size(), 2u);
    EXPECT_EQ(world_.roots()[0]->name(), "Kept");
    EXPECT_EQ(world_.roots()[1]->name(), "Gone");
    EXPECT_EQ(world_.activeSceneIndex(), 0);
}

TEST_F(BadFiles, BuildListFaults) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "build.json: no such file"},
        {R"({ "scenes": ["scenes/missing.json"] })", "build.json:1: at /scenes/0: no scene file \"scenes/missing.json\""},
        {R"({ "scenes": "scenes/a.json" })", "expected an array of scene paths"},
        {R"({ "scene": [] })", "the build list is an object with \"scenes\""},
        {R"({ "scenes": [] )", "malformed JSON"},
    };
    for (auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        fs::remove(dir_ / "build.json");
        if (!text.empty()) write("build.json", text);
        eng::SceneLoader loader(dir_.string());
        std::string err;
        EXPECT_FALSE(loader.open(err));
        EXPECT_NE(err.find(message), std::string::npos) << "got: " << err;
        // A refused build list must leave no scene behind, even for the case whose list has a
        // well-formed entry pointing at a missing file.
        EXPECT_EQ(loader.sceneCount(), 0);
    }
}

TEST(JsonLineOf, FindsTheLineOfAPointer) {
    const std::string text = "{\n  \"a\": [\n    1,\n    { \"b/c\": \"x\",\n      \"d\": 2 }\n  ],\n  \"e\": \"[{\"\n}\n";
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 1}, {"/a", 2}, {"/a/0", 3}, {"/a/1", 4}, {"/a/1/b~1c", 4}, {"/a/1/d", 5}, {"/e", 7},
        {"/a/1/zzz", 4},  // past what the file holds: the deepest part found
        {"/a/9", 2},
        {"/a/99999999999999999999999", 2},
    };
    for (auto& [ptr, line] : cases) EXPECT_EQ(eng::jsonLineOf(text, ptr), line) << ptr;
}

}  // namespace
