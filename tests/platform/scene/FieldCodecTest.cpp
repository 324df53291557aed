/*
 * Checks that component fields survive conversion between their in-memory form, text and JSON, and
 * that bad input is refused with a message and no change. The tests build a fresh world in a
 * fixture, look up a field slot by path and hand its pointer and type to FieldCodec. Object,
 * component, template and material names in the text are looked up through a resolver over that
 * same world, so the expected results depend on the objects the fixture creates.
 */
#include "platform/scene/FieldCodec.h"

#include <gtest/gtest.h>

#include "fixtures/TestComponents.h"

namespace {

using eng::FieldCodec;

// The hierarchy is A with child B, plus a separate C. A/B carries a TestTarget, so it resolves
// both as an object and as a component reference; C has no component added, so it suits object and
// transform references but is refused for target.
struct Fixture {
    eng::World world;
    TestEveryField* f = nullptr;
    Fixture() {
        addTestMaterials(world);
        world.assets().setDataDir(std::string(KEYCARD_SOURCE_DIR) + "/tests/platform/scene/data");
        auto* a = world.createObject("A");
        f = a->addComponent<TestEveryField>();
        world.createObject("B", a)->addComponent<TestTarget>();
        world.createObject("C");
    }
    // Sets the field from text; "" on success, else the error.
    std::string set(const std::string& field, const std::string& text) {
        // err serves both steps, so a path that is not found and text that does not convert are
        // reported the same way.
        std::string err;
        eng::FieldSlot s = FieldCodec::find(*f, field, err);
        if (!s) return err;
        eng::WorldFieldResolver r(world);
        return FieldCodec::fromText(text, s.ptr, *s.type, r, err) ? "" : err;
    }
    std::string get(const std::string& field) {
        std::string err;
        eng::FieldSlot s = FieldCodec::find(*f, field, err);
        return s ? FieldCodec::toText(s.ptr, *s.type) : "error: " + err;
    }
};

TEST(FieldCodec, TextRoundTripsEveryKind) {
    struct Case {
        const char* field;
        const char* text;
        const char* readBack;
    };
    // Order matters, since the cases write to one shared fixture: numbers must hold [4,5] before
    // numbers[1] can be set, and main is written whole before main.label changes one part of it.
    const Case cases[] = {
        {"count", "-12", "-12"},
        {"count", "+3", "3"},
        {"speed", "0.1", "0.1"},
        {"speed", "2", "2"},
        {"on", "true", "true"},
        {"on", "0", "false"},
        {"title", "two words", "two words"},
        {"mood", "SLEEPY", "SLEEPY"},
        {"v2", "1,2.5", "1,2.5"},
        {"v3", "(1, 2, 3)", "1,2,3"},
        {"v4", "1,2,3,4", "1,2,3,4"},
        {"turn", "0,90,0", "0,90,0"},
        {"tint", "#ff0000", "1,0,0,1"},
        {"tint", "0.5,0.5,0.5", "0.5,0.5,0.5,1"},
        {"other", "A/B", "A/B"},
        {"other", "none", "none"},
        {"spot", "C", "C"},
        {"target", "A/B", "A/B"},
        {"spawn", "templates/crate.json", "templates/crate.json"},
        {"material", "blue", "blue"},
        {"numbers", "[4,5]", "[4,5]"},
        {"numbers[1]", "7", "7"},
        {"main", R"({"label":"m","marker":"C"})", R"({"at":[0.0,0.0,0.0],"label":"m","marker":"C"})"},
        {"main.label", "deep", "deep"},
    };
    Fixture fx;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.text);
        EXPECT_EQ(fx.set(c.field, c.text), "");
        EXPECT_EQ(fx.get(c.field), c.readBack);
    }
    // Setting index 1 to 7 turned [4,5] into {4,7}, so a write through a path leaves the
    // neighbouring element alone.
    EXPECT_EQ(fx.f->numbers, (std::vector<int32_t>{4, 7}));
    EXPECT_EQ(fx.f->main.label, "deep");
}

TEST(FieldCodec, RefusesBadTextAndKeepsTheValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"count", "1.5"},     {"count", "x"},          {"count", "99999999999"}, {"speed", "fast"},
        {"on", "yes"},        {"mood", "HAPPY"},       {"v3", "1,2"},            {"v2", "1,,2"},
        {"tint", "#ggg000"},  {"other", "Nobody"},     {"target", "C"},          {"spawn", "templates/x.json"},
        {"material", "gold"}, {"numbers", "[1,\"a\"]"}, {"numbers", "[1,"},      {"main", R"({"lable":1})"},
    };
    Fixture fx;
    // The whole component is dumped once and compared after the loop, so input that fails halfway,
    // such as [1,"a"], must not leave its first element behind.
    const std::string before = FieldCodec::componentToJson(*fx.f).dump();
    for (auto& [field, text] : cases) {
        SCOPED_TRACE(std::string(field) + " = " + text);
        EXPECT_NE(fx.set(field, text), "");
    }
    EXPECT_EQ(FieldCodec::componentToJson(*fx.f).dump(), before);
}

TEST(FieldCodec, FindsFieldsByPath) {
    Fixture fx;
    fx.f->numbers = {1, 2};
    const std::pair<const char*, const char*> cases[] = {
        {"nope", "TestEveryField has no field \"nope\""},
        {"numbers[2]", "index 2 is past the end of numbers (2 elements)"},
        {"numbers.x", "\"x\" is not an index"},
        {"main.nope", "TestPoint has no field \"nope\""},
        {"count.x", "count (int) has no part \"x\""},
    };
    for (auto& [path, message] : cases) {
        std::string err;
        EXPECT_FALSE(FieldCodec::find(*fx.f, path, err)) << path;
        EXPECT_NE(err.find(message), std::string::npos) << path << ": " << err;
    }
}

TEST(FieldCodec, JsonOfAComponentReloadsToTheSameValues) {
    Fixture fx;
    fx.f->count = 3;
    fx.f->speed = 0.1f;
    fx.f->mood = TestMood::ANGRY;
    fx.f->tint = {0.25f, 0.5f, 1, 1};
    fx.f->other = fx.world.find("A/B");
    fx.f->target = fx.world.find("A/B")->getComponent<TestTarget>();
    fx.f->points = {{"p", {1, 2, 3}, fx.world.find("C")}};
    eng::Json j = FieldCodec::componentToJson(*fx.f);
    // 0.1f widened to double is about 0.1000000015, so this equality needs the codec to store the
    // short decimal 0.1 instead.
    EXPECT_EQ(j["speed"], 0.1);
    EXPECT_EQ(j["mood"], "ANGRY");
    EXPECT_EQ(j["other"], "A/B");
    EXPECT_TRUE(j["spot"].is_null());

    auto* copy = fx.world.createObject("D")->addComponent<TestEveryField>();
    eng::WorldFieldResolver r(fx.world);
    struct All : eng::FieldVisitor {
        eng::Json* j;
        eng::FieldResolver* r;
        bool ok = true;
        void visit(const char* name, void* ptr, const eng::FieldType& type) override {
            std::string where, err;
            // fromJson stands left of && so that the remaining fields are still read after one has
            // failed.
            ok = FieldCodec::fromJson((*j)[name], ptr, type, *r, where, err) && ok;
        }
    } all;
    all.j = &j;
    all.r = &r;
    copy->fields(all);
    EXPECT_TRUE(all.ok);
    EXPECT_EQ(FieldCodec::componentToJson(*copy), j);
}

}  // namespace
