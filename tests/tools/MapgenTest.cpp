// The map generator, run as a program: what it writes from the committed map
// sources must be what is committed, and a fault in a source is reported at
// its file and place.
#include <gtest/gtest.h>

#include <set>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

// The committed data folder. The tests only read from it; what they write goes under the fixture's
// temporary folder.
const fs::path kAssets = fs::path(KEYCARD_SOURCE_DIR) / "assets";

// A file that cannot be opened reads as an empty string, so callers that must tell missing from
// empty check for existence themselves.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates missing parent folders, such as a map's "place", and replaces earlier content. The
// temporary stream closes at the end of the statement, so the text is on file before the generator
// is started.
void writeAll(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct Outcome {
    int status;
    std::string output;
};

// Runs the generator as a separate process and waits for it. The log stands beside `out`, not in
// it, so a walk over the output folder does not meet it; the parent of `out` must already exist,
// since the shell opens the log before the program starts.
Outcome mapgen(const fs::path& assets, const fs::path& out) {
    const fs::path log = out.string() + ".log";
    const std::string cmd = std::string("'") + KEYCARD_MAPGEN + "' --out '" + out.string() + "' '" + assets.string() + "' >'" +
                            log.string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    // Only a normal exit has a code to read. Otherwise the status is -1, which matches neither the
    // 0 nor the 1 that the tests expect.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readAll(log)};
}

// "" when equal, else the first line that differs, numbered from 1.
std::string firstDifference(const std::string& a, const std::string& b) {
    // The order of the arguments matters: `a` is labelled as generated and `b` as committed in the
    // message.
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(ia, la)), gb = static_cast<bool>(std::getline(ib, lb));
        if (!ga && !gb) return a == b ? "" : "line " + std::to_string(line) + ": the files differ in their last line ending";
        // One text ending early counts as a difference too. The flags choose "(end of file)" for
        // that side, because its string may still hold the line before.
        if (ga != gb || la != lb)
            return "line " + std::to_string(line) + ":\n  committed: " + (gb ? lb : "(end of file)") + "\n  generated: " + (ga ? la : "(end of file)");
    }
}

// Gives each test an empty folder of its own and removes it afterwards.
class Mapgen : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests apart, even when several test
        // programs run at once.
        dir_ = fs::temp_directory_path() / ("keycard_mapgen_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name. It also lets a test
        // call SetUp again to start over.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Every file the generator writes from the committed sources, compared with
// the committed file of the same name. The sources are copied alone into a
// fresh folder first, so what the generator writes cannot depend on anything
// the build has made (sounds, earlier output).
TEST_F(Mapgen, WritesExactlyTheCommittedFilesFromTheSourcesAlone) {
    const fs::path fresh = dir_ / "assets";
    fs::create_directories(fresh);
    fs::create_directories(fresh / "templates");
    fs::copy(kAssets / "maps", fresh / "maps", fs::copy_options::recursive);
    // The hand-kept templates (the picture draws placed things by what they
    // are), but not the generated ones: earlier output must not be read back.
    for (auto& e : fs::directory_iterator(kAssets / "templates")) {
        const fs::path name = e.path().filename();
        // A template counts as generated when a map source folder has its name: "Tiny.json" is
        // left out if maps/Tiny is a folder. Subfolders such as "items" fail the regular-file
        // check and are copied whole.
        if (e.is_regular_file() && name.extension() == ".json" && fs::is_directory(kAssets / "maps" / name.stem())) continue;
        fs::copy(e.path(), fresh / "templates" / name, fs::copy_options::recursive);
    }
    const fs::path out = dir_ / "out";
    const Outcome run = mapgen(fresh, out);
    // The generator's own output is the failure message. Going on would compare a partial or
    // missing output folder.
    ASSERT_EQ(run.status, 0) << run.output;

    int files = 0;
    for (auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        // The path below the output folder is also the path below assets, which is how each
        // generated file finds its committed partner.
        const fs::path rel = fs::relative(e.path(), out);
        ++files;
        const fs::path committed = kAssets / rel;
        ASSERT_TRUE(fs::exists(committed)) << "assets/" << rel.string()
                                           << " is generated but not committed: run build/mapgen assets and commit it";
        const std::string made = readAll(e.path()), kept = readAll(committed);
        std::string diff;
        // Pictures have no lines to quote, so the first differing byte is given instead. If one
        // file is the beginning of the other, that is the length of the shorter one.
        if (rel.extension() == ".png") {
            if (made != kept) {
                size_t at = 0;
                while (at < made.size() && at < kept.size() && made[at] == kept[at]) ++at;
                diff = "byte " + std::to_string(at) + " (the picture differs)";
            }
        } else {
            diff = firstDifference(made, kept);
        }
        // Not fatal, so one run lists every file that differs.
        if (!diff.empty())
            ADD_FAILURE() << "assets/" << rel.string()
                            << " differs from what the generator writes from assets/maps (a hand edit, or a source "
                               "changed without running build/mapgen assets), at "
                            << diff;
    }
    // One template per map source.
    int maps = 0;
    // The loop above sees only what was written. This one starts from the sources and so catches a
    // map for which no template came out.
    for (auto& e : fs::directory_iterator(kAssets / "maps")) {
        if (!e.is_directory()) continue;
        ++maps;
        EXPECT_TRUE(fs::exists(out / "templates" / (e.path().filename().string() + ".json"))) << e.path();
    }
    // Keeps the test from passing on an empty or nearly empty set of maps.
    EXPECT_GE(maps, 3);
    EXPECT_GE(files, maps);
}

// A small map to break in one place at a time.
class MapgenSource : public Mapgen {
protected:
    // Writes a sound map named Tiny, five columns by three rows, where '#' is wall, 'a' a room
    // cell and 'P' the player start. The room letter needs its entry under "rooms" in map.json.
    // The base SetUp must come first because it makes the folder the rest is written to.
    void SetUp() override {
        Mapgen::SetUp();
        map_ = dir_ / "assets" / "maps" / "Tiny";
        writeAll(map_ / "plan.txt", "#####\n#aPa#\n#####\n");
        writeAll(map_ / "map.json", "{\n  \"toysMax\": 1,\n  \"rooms\": {\"a\": {\"material\": \"FloorOrange\"}}\n}\n");
        // Minimal templates for placed entries to name; the generator refuses an entry whose
        // template file does not exist.
        writeAll(dir_ / "assets" / "templates" / "items" / "Key.json", "{\"name\": \"Key\"}\n");
        writeAll(dir_ / "assets" / "templates" / "monsters" / "Guard.json", "{\"name\": \"Guard\"}\n");
    }
    // Writes to a folder apart from the sources, so a template found there came from the
    // generator.
    Outcome run() { return mapgen(dir_ / "assets", dir_ / "out"); }
    // The shipped materials and textures, so a map written into this data
    // folder builds as the game would build it.
    void copyLooks() {
        fs::copy(kAssets / "materials", dir_ / "assets" / "materials", fs::copy_options::recursive);
        fs::copy(kAssets / "textures", dir_ / "assets" / "textures", fs::copy_options::recursive);
    }
    // Call only after a run that succeeded: parsing throws when the file is missing.
    nlohmann::json generated() {
        return nlohmann::json::parse(readAll(dir_ / "out" / "templates" / "Tiny.json"));
    }
    fs::path map_;
};

// A cell is 5 units wide, so cell [3, 1] stands at (15, 0, 5). With a cell the position is an
// offset: [1, 1] gives (5, 0, 5), and adding (0.5, 1, -0.5) gives (5.5, 1, 4.5). Without a cell
// the position is taken as written.
TEST_F(MapgenSource, PlacesEntriesAtCellsWithOffsetsAndCopiesTheRestAsWritten) {
    writeAll(map_ / "place" / "b.json", R"({"objects": [
  {"template": "templates/items/Key.json", "name": "Key", "cell": [1, 1], "position": [0.5, 1, -0.5], "rotation": [0, 90, 0]},
  {"name": "Marker", "position": [3, 0, 4]}
]})");
    // Written after b.json but expected before it, which shows that the file names decide the
    // order.
    writeAll(map_ / "place" / "a.json", R"({"objects": [{"name": "First", "cell": [3, 1]}]})");
    const Outcome r = run();
    ASSERT_EQ(r.status, 0) << r.output;
    // Kept in a named variable because `children` refers into it.
    const nlohmann::json map = generated();
    const auto& children = map["children"];
    // Three children built from the plan, then one from a.json and two from b.json.
    ASSERT_EQ(children.size(), 6u);
    // Placement files in name order, after what the plan builds.
    EXPECT_EQ(children[3]["name"], "First");
    EXPECT_EQ(children[3]["position"], nlohmann::json::parse("[15.0, 0.0, 5.0]"));
    EXPECT_EQ(children[4]["name"], "Key");
    EXPECT_EQ(children[4]["template"], "templates/items/Key.json");
    EXPECT_EQ(children[4]["position"], nlohmann::json::parse("[5.5, 1.0, 4.5]"));
    EXPECT_EQ(children[4]["rotation"], nlohmann::json::parse("[0, 90, 0]"));
    // The cell is used up in working out the position and must not reach the template.
    EXPECT_FALSE(children[4].contains("cell"));
    EXPECT_EQ(children[5]["position"], nlohmann::json::parse("[3, 0, 4]"));
}

TEST_F(MapgenSource, WallsAndCeilingsTakeTheMapsAndTheRoomsMaterials) {
    // The room sets its own ceiling, so FloorRed must win over the map's FloorBlue. It sets no
    // wall material, so the walls take the map's DoorFrame.
    writeAll(map_ / "map.json", "{\n  \"wallMaterial\": \"DoorFrame\", \"ceilingMaterial\": \"FloorBlue\",\n"
                                "  \"rooms\": {\"a\": {\"material\": \"FloorOrange\", \"ceiling\": \"FloorRed\"}}\n}\n");
    const Outcome r = run();
    ASSERT_EQ(r.status, 0) << r.output;
    std::set<std::string> walls, ceilings;
    const nlohmann::json map = generated();
    // The first child of the map holds the pieces built from the plan.
    for (const auto& o : map["children"][0]["children"]) {
        const std::string name = o["name"];
        const std::string material = o["components"].dump();
        // A piece with the right material adds just the expected name; another adds its whole
        // component text, which the failure then prints. A set equal to that one name thus proves
        // that there was at least one such piece and that none differed.
        if (name.rfind("Wall", 0) == 0) walls.insert(material.find("DoorFrame") != std::string::npos ? "DoorFrame" : material);
        if (name.rfind("Ceiling", 0) == 0) ceilings.insert(material.find("FloorRed") != std::string::npos ? "FloorRed" : material);
    }
    EXPECT_EQ(walls, std::set<std::string>{"DoorFrame"});
    EXPECT_EQ(ceilings, std::set<std::string>{"FloorRed"});
}

TEST_F(MapgenSource, DronePointsFromTheSettingsFollowThePlansDroneStart) {
    // The 'D' marks the drone's start at column 4; the two named points go into the room cells at
    // columns 1 and 5.
    writeAll(map_ / "plan.txt", "#######\n#aPaDa#\n#######\n");
    writeAll(map_ / "map.json", "{\n  \"toysMax\": 1,\n  \"rooms\": {\"a\": {\"material\": \"FloorOrange\"}},\n"
                                "  \"controller\": {\"pointSpawnDrone\": [\"DronePoint1\", \"DronePoint2\"]}\n}\n");
    writeAll(map_ / "place" / "a.json",
             R"({"objects": [{"name": "DronePoint1", "cell": [1, 1]}, {"name": "DronePoint2", "cell": [5, 1]}]})");
    const Outcome r = run();
    ASSERT_EQ(r.status, 0) << r.output;
    // The anchor made from the plan's 'D' comes first, then the names from the settings in their
    // written order. The list in map.json adds to the plan's point and does not replace it.
    EXPECT_EQ(generated()["components"][0]["pointSpawnDrone"],
              nlohmann::json::parse(R"(["Anchors/PosDrone", "DronePoint1", "DronePoint2"])"));
}

// Each case replaces or adds one file of the sound map and expects a refusal that names the place
// of the fault.
TEST_F(MapgenSource, RefusesABrokenSourceNamingItsFileAndPlace) {
    struct Case {
        const char* file;
        const char* text;
        // Only a part of the output has to match, so the text may start at the file name, without
        // the temporary folder before it.
        const char* expected;
    };
    // Lines and columns in a message count from 1, cells and list entries from 0. In "#aPx#" on
    // the second row the 'x' is the fourth character, hence plan.txt:2:4, while the first placed
    // entry is /objects/0. A trailing comma is reported at the line of the brace after it, where
    // parsing fails.
    const Case cases[] = {
        {"plan.txt", "#####\n#aPx#\n#####\n", "plan.txt:2:4: cell 'x' is neither a wall, a marker nor a room"},
        {"plan.txt", "#####\n#aPa#\n####\n", "plan.txt:3: row is 4 cells wide, the first row 5"},
        {"plan.txt", "#####\n#aaa#\n#####\n", "plan.txt: no player start 'P'"},
        {"plan.txt", "#####\n#PaP#\n#####\n", "plan.txt:2: a second 'P'"},
        {"map.json", "{\n  \"toysMax\": 1,\n  \"rooms\": {\"a\": {\"material\": \"FloorOrange\"}},\n}\n", "map.json:4: malformed JSON"},
        {"map.json", "{\n  \"rooms\": {\"a\": {\"material\": \"FloorOrange\"}},\n  \"startYah\": 90\n}\n",
         "map.json:3: at /startYah: unknown key"},
        {"map.json", "{\n  \"rooms\": {\"a\": {\"material\": \"FloorOrange\"}},\n  \"controller\": {\"spawnPlayer\": \"X\"}\n}\n",
         "map.json:3: at /controller/spawnPlayer: \"spawnPlayer\" is set from the plan"},
        {"map.json", "{\n  \"rooms\": {\"a\": {\"material\": \"FloorOrange\"}},\n  \"wallMaterial\": \"../Wall\"\n}\n",
         "map.json:3: at /wallMaterial: a material name"},
        {"map.json", "{\n  \"rooms\": {\"a\": {\"material\": \"FloorOrange\",\n    \"ceiling\": 3}}\n}\n",
         "map.json:3: at /rooms/a/ceiling: a material name"},
        {"place/a.json", "{\"objects\": [\n  {\"name\": \"Box\", \"cell\": [9, 0]}\n]}",
         "a.json:2: at /objects/0/cell: cell [9, 0] is outside the plan (5 columns, 3 rows)"},
        {"place/a.json", "{\"objects\": [\n  {\"name\": \"Box\", \"cell\": [1.5, 0]}\n]}", "a.json:2: at /objects/0/cell: a cell is [col, row]"},
        {"place/a.json", "{\"objects\": [\n  {\"name\": \"Box\", \"cell\": [1, 1], \"position\": [1, 2]}\n]}",
         "a.json:2: at /objects/0/position: with a cell, the position is an offset"},
        {"place/a.json", "{\"objects\": [\n  {\"template\": \"templates/items/Key.json\"}\n]}", "a.json:2: at /objects/0: an entry needs a \"name\""},
        {"place/a.json", "{\"objects\": [\n  {\"name\": \"Anchors\"}\n]}", "a.json:2: at /objects/0/name: \"Anchors\" is a name the generator"},
        {"place/a.json", "{\"objects\": [\n  {\"name\": \"Box\"},\n  {\"name\": \"Box\"}\n]}",
         "a.json:3: at /objects/1/name: duplicate name \"Box\" (first at "},
        {"place/a.json", "{\"things\": []}", "a.json:1: at /: a placement list is {\"objects\": [ ENTRY, ... ]}"},
        {"place/a.json", "{\"objects\": [\n  {\"name\": \"Box\",\n   \"template\": \"templates/items/Lock.json\"}\n]}",
         "a.json:3: at /objects/0/template: no template file "},
        {"place/a.json", "{\"objects\": [\n  {\"name\": \"Box\", \"template\": \"../../etc/x.json\"}\n]}",
         "a.json:2: at /objects/0/template: a template is a path like"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        // Wipes the folder and writes the sound map again. Without this the broken plan of an
        // early case would still be there and hide the faults of the later ones.
        SetUp();
        writeAll(map_ / c.file, c.text);
        const Outcome r = run();
        // Exactly 1, so that a crash does not pass for a refusal.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
        // A refused source must leave no template behind. The output folder was removed by SetUp,
        // so a file here could only come from this run.
        EXPECT_FALSE(fs::exists(dir_ / "out" / "templates" / "Tiny.json"));
    }
}

TEST_F(MapgenSource, NamesBothPlacesOfADuplicateAcrossFiles) {
    // Files are read in name order, so the Door1 here is the first and the one in monsters.json is
    // reported as its duplicate.
    writeAll(map_ / "place" / "interaction.json", "{\"objects\": [\n  {\"name\": \"Door1\"}\n]}");
    writeAll(map_ / "place" / "monsters.json", "{\"objects\": [\n  {\"name\": \"Guard\"},\n  {\"name\": \"Door1\"}\n]}");
    const Outcome r = run();
    EXPECT_EQ(r.status, 1);
    // Looked for in two parts, because the path of the first place, between them, contains the
    // temporary folder.
    EXPECT_NE(r.output.find("monsters.json:3: at /objects/1/name: duplicate name \"Door1\" (first at "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("interaction.json:2: at /objects/0/name)"), std::string::npos) << r.output;
}

}  // namespace

// The plan picture draws a placed monster's patrol through the objects its
// points name, in the monsters' colour.
TEST_F(MapgenSource, ThePlanPictureDrawsAPatrolThroughItsPoints) {
    writeAll(map_ / "plan.txt", "#########\n#aaaPaaa#\n#########\n");
    writeAll(map_ / "place" / "monsters.json", R"({"objects": [
  {"name": "PatrolA", "cell": [1, 1]},
  {"name": "PatrolB", "cell": [7, 1]},
  {"template": "templates/monsters/Guard.json", "name": "Guard", "cell": [2, 1],
   "components": [{"class": "EnemyController", "patrolPoints": ["PatrolA", "PatrolB"]}]}
]})");
    const Outcome r = run();
    // The picture exists only after a run that succeeded.
    ASSERT_EQ(r.status, 0) << r.output;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the layout at four bytes a pixel, whatever the file holds; `n`
    // receives the file's own channel count and is not used.
    unsigned char* px = stbi_load((dir_ / "out" / "maps" / "Tiny" / "plan.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    // Count the strongly red pixels on the row through the cells' centres,
    // between the first and last patrol point: the route is a line along it
    // (names may cover a little of it).
    int red = 0, redBefore = 0;
    // These repeat the picture's layout in pixels and must change with it. Map row 1 starts at 44
    // + 24 = 68, and its centre is 12 lower, at y = 80.
    const int cell = 24, left = 16, top = 44, y = top + cell + cell / 2;
    for (int x = 0; x < w; ++x) {
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
        const bool isRed = p[0] > 200 && p[1] < 110 && p[2] < 110;
        // Columns 3 to 6, x from 89 to 183. This leaves out the cells of both patrol points and of
        // the guard at column 2, whose own marks could pass for the route.
        if (x > left + cell * 3 && x < left + cell * 7) red += isRed;
        // The margin and the wall at column 0, left of the first patrol point, where the route has
        // no business.
        if (x < left + cell) redBefore += isRed;
    }
    stbi_image_free(px);
    // More than 48 of the 95 pixels looked at, which leaves room for names drawn over the line.
    EXPECT_GT(red, cell * 2) << "the patrol's line runs between its points";
    EXPECT_EQ(redBefore, 0);
}

// What the generator writes loads as a map: placed entries stand where their
// cells say, and a reference between them is just the other's name, from a
// plain entry as from a template instance's overrides.
TEST_F(MapgenSource, PlacedEntriesReferToEachOtherByNameInTheLoadedMap) {
    // The lens has no target of its own, so the reference checked below can come only from the
    // override in the placement file.
    writeAll(dir_ / "assets" / "templates" / "rigs" / "Eye.json",
             R"({"name": "Eye", "children": [{"name": "Lens", "components": [{"class": "VirtualCamera"}]}]})");
    writeAll(map_ / "place" / "a.json", R"({"objects": [
  {"name": "Target", "cell": [1, 1], "position": [0, 1.5, 0]},
  {"name": "Watch", "cell": [3, 1], "position": [0, 3, 0], "components": [{"class": "VirtualCamera", "lookAt": "Target"}]},
  {"template": "templates/rigs/Eye.json", "name": "Eye", "cell": [2, 1], "rotation": [0, 90, 0],
   "overrides": {"Lens": {"VirtualCamera": {"lookAt": "Watch"}}}},
  {"name": "Hum", "cell": [3, 1], "components": [{"class": "AudioSource", "clip": "ButtonClick", "loop": true}]}
]})");
    copyLooks();
    // A clip the build's sound tool made.
    fs::create_directories(dir_ / "assets" / "sounds");
    // Needed because the entry "Hum" names this clip. The copy throws if the sound has not been
    // built.
    fs::copy(kAssets / "sounds" / "ButtonClick.wav", dir_ / "assets" / "sounds" / "ButtonClick.wav");
    // Sources and output share one folder, so the new template lies beside the templates,
    // materials and sounds it refers to, and the loader can find them all.
    const Outcome r = mapgen(dir_ / "assets", dir_ / "assets");
    ASSERT_EQ(r.status, 0) << r.output;

    eng::Log::setEchoLevel(eng::LogLevel::Error);
    eng::World world;
    // The data folder, asset types, audio and scene provider are set up before the map is
    // instantiated, since building its objects draws on them.
    world.assets().setDataDir((dir_ / "assets").string());
    eng::registerRenderAssets(world.assets());
    eng::installAudio(world);
    eng::SceneLoader loader((dir_ / "assets").string());
    world.setSceneProvider(&loader);
    eng::GameObject* map = world.instantiate(eng::TemplateRef{"templates/Tiny.json"});
    ASSERT_NE(map, nullptr);
    eng::GameObject* target = world.find("Tiny/Target");
    eng::GameObject* watch = world.find("Tiny/Watch");
    eng::GameObject* lens = world.find("Tiny/Eye/Lens");
    ASSERT_TRUE(target && watch && lens);
    // Cell [1, 1] is (5, 0, 5), raised by the offset to 1.5; cell [3, 1] is (15, 0, 5), raised to
    // 3.
    EXPECT_EQ(target->transform().position(), eng::Vec3(5, 1.5f, 5));
    EXPECT_EQ(watch->transform().position(), eng::Vec3(15, 3, 5));
    // The reference of a plain entry must resolve to the very transform of the object found by
    // name; the next line checks the same for one set through an override.
    EXPECT_EQ(watch->getComponent<eng::VirtualCamera>()->lookAt.get(), &target->transform());
    EXPECT_EQ(lens->getComponent<eng::VirtualCamera>()->lookAt.get(), &watch->transform());
    EXPECT_NEAR(world.find("Tiny/Eye")->transform().localEulerAngles().y, 90.0f, 1e-3f);
    // The anchor made from the plan's 'P' must survive loading beside the placed entries.
    EXPECT_NE(world.find("Tiny/Anchors/SpawnPlayer"), nullptr);
}

// Written into the data folder itself, each map is built as the game builds
// it, and a fault inside a placed entry is shown at its place in the
// placement file rather than in the generated template.
TEST_F(MapgenSource, FindsAFaultInsideAnEntryAtItsPlaceInThePlacementFile) {
    // With the real materials and textures in place the map itself can be built, so a refusal
    // below comes from the entry at fault.
    copyLooks();
    struct Case {
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"class": "VirtualCamera", "lookAtt": "Target"})", "a.json:4: at /objects/1/components/0/lookAtt: VirtualCamera has no field \"lookAtt\""},
        {R"({"class": "VirtualCamera", "lookAt": "Targte"})", "a.json:4: at /objects/1/components/0/lookAt: reference \"Targte\" does not resolve"},
        {R"({"class": "VirtualCamra"})", "a.json:4: at /objects/1/components/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        writeAll(map_ / "place" / "a.json", std::string("{\"objects\": [\n  {\"name\": \"Target\", \"cell\": [1, 1]},\n"
                                                        "  {\"name\": \"Watch\",\n   \"components\": [") +
                                                c.component + "]}\n]}");
        const Outcome r = mapgen(dir_ / "assets", dir_ / "assets");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
    // With the fault gone the same folder must build, which shows that the refusals came from the
    // entry and that the failed runs left nothing in the way.
    writeAll(map_ / "place" / "a.json", R"({"objects": [{"name": "Target", "cell": [1, 1]}]})");
    const Outcome r = mapgen(dir_ / "assets", dir_ / "assets");
    EXPECT_EQ(r.status, 0) << r.output;

    // A map controller field from the settings is shown there.
    writeAll(map_ / "map.json", "{\n  \"rooms\": {\"a\": {\"material\": \"FloorOrange\"}},\n  \"controller\": {\"oldPlayer\": \"Nobody\"}\n}\n");
    const Outcome bad = mapgen(dir_ / "assets", dir_ / "assets");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("map.json:3: at /controller/oldPlayer: reference \"Nobody\" does not resolve"), std::string::npos)
        << bad.output;
}
