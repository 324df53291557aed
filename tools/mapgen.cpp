// Builds each map's template from its sources under assets/maps/<MapN>/:
// plan.txt (the floor plan), map.json (the map's settings) and place/*.json
// (what a designer placed in it). The template gets the walls, floors,
// ceilings, lamps and lights built from the plan, the anchors its markers
// stand for, and every placed entry copied in as a child of its root. The
// format is described in platform/scene/MAPS.md. Run
//   mapgen [--out DIR] [ASSETS_DIR]
// after changing a map source and commit what it writes; it reads nothing the
// build makes, so a fresh clone writes the same files.
#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderAssets.h"
#include "platform/ui/UiSystem.h"
#include "platform/scene/SceneLoader.h"
#include "tools/PlanPicture.h"

using J = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Besides the world coordinates, both pictures work from this pitch, but the plan picture's title
// has its "5 m" written out by hand, so a new value needs that text changed too.
constexpr double kCell = 5;  // metres per plan cell
// Ceilings, lamp panels and lights take their height from this value and move with it: a light
// hangs at 7 - 1.2 = 5.8, and the ceiling box is centred at 7.25, which puts its underside at 7.
constexpr double kWall = 7;  // wall height

// A fault in a map source, its text already naming the file and place.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A JSON source file, kept with its text so a fault can name its line.
struct Source {
    std::string path;  // as shown in messages
    std::string text;
    J json;
    // Gives "path:LINE: at POINTER", the same shape checkLoads looks for in the loader's messages.
    // An empty pointer stands for the whole document and is shown as "/".
    std::string where(const std::string& pointer) const {
        return path + ":" + std::to_string(eng::jsonLineOf(text, pointer)) + ": at " + (pointer.empty() ? "/" : pointer);
    }
    std::string at(const std::string& pointer, const std::string& message) const { return where(pointer) + ": " + message; }
    // Leaves by throwing, so a check that calls it needs no else or return, and the code after the
    // check can take the tested shape for granted. main catches the exception and ends with status
    // 1.
    [[noreturn]] void fail(const std::string& pointer, const std::string& message) const {
        throw SourceError(at(pointer, message));
    }
};

std::string readText(const fs::path& p) {
    // Binary mode keeps the bytes as stored, so the byte offset of a parse error fits the text. A
    // plan with CRLF line ends therefore still has its '\r' when readPlan gets it.
    std::ifstream in(p, std::ios::binary);
    if (!in) throw SourceError(p.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Source readJson(const fs::path& p) {
    Source s{p.string(), readText(p), {}};
    try {
        s.json = J::parse(s.text);
    } catch (const J::parse_error& e) {
        const size_t upto = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, s.text.size());
        const int line = 1 + static_cast<int>(std::count(s.text.begin(), s.text.begin() + static_cast<std::ptrdiff_t>(upto), '\n'));
        std::string what = e.what();
        // The library puts its exception id in square brackets at the front; the text after the
        // first "] " is the part that helps a designer.
        if (size_t b = what.find("] "); b != std::string::npos) what = what.substr(b + 2);
        throw SourceError(s.path + ":" + std::to_string(line) + ": malformed JSON: " + what);
    }
    return s;
}

// readSettings refuses a room under one of these characters, and Map::floor() has to work out what
// lies beneath them. A character added here can no longer be a room letter in the maps.
bool isMarker(char c) { return c == 'P' || c == 'D' || c == 'T' || c == 'L' || c == 'E' || c == 'I' || (c >= '0' && c <= '9'); }

J vec(double x, double y, double z) { return J::array({x, y, z}); }

// Rounded to a millimetre, so sums of cells and halves print as written.
double round3(double v) { return std::round(v * 1000.0) / 1000.0 + 0.0; }

J object(const std::string& name) {
    J o;
    o["name"] = name;
    return o;
}

// Callers pass the centre and the full extent in metres, which go out as position and scale. Walls
// and floors are solid and get a collider; ceilings, lamps, guide strips and end marks are drawn
// without one.
J box(const std::string& name, double cx, double cy, double cz, double sx, double sy, double sz, const std::string& material,
      bool solid) {
    J o = object(name);
    // round3 ends by adding 0.0, which turns a negative zero into a plain one, so no "-0.0" gets
    // into the template.
    o["position"] = vec(round3(cx), round3(cy), round3(cz));
    o["scale"] = vec(round3(sx), round3(sy), round3(sz));
    J comps = J::array();
    comps.push_back({{"class", "MeshRenderer"}, {"mesh", "Box"}, {"materials", J::array({material})}});
    if (solid) comps.push_back({{"class", "BoxCollider"}});
    o["components"] = comps;
    return o;
}

// The Light is the object's sole component, at index 0, and drawChapterPicture reads colour,
// intensity and range back from there. A component put before it would break that.
J pointLight(const std::string& name, double x, double y, double z, const J& color, double intensity, double range) {
    J o = object(name);
    o["position"] = vec(round3(x), round3(y), round3(z));
    o["components"] = J::array(
        {{{"class", "Light"}, {"type", "Point"}, {"color", color}, {"intensity", intensity}, {"range", round3(range)}}});
    return o;
}

// ---- reading a map's sources ----------------------------------------------------------

// A placed entry as the plan picture draws it.
struct PlacedEntry {
    std::string name, templ;
    // Stays false when the entry has no position of three numbers. Its mark and name are then left
    // off the picture, though it still goes into the template and the legend's count.
    bool hasPosition = false;
    double x = 0, z = 0, yaw = 0;
    // The entry after a cell has been turned into a position, the same value as its copy in
    // Map::entries.
    J entry;
};

struct RoomLook {
    std::string material;
    // Besides colouring the room's lamp, this serves as the floor's colour on both pictures.
    J light;               // [r, g, b]
    std::string ceiling;   // the room's own ceiling material; empty: the map's
};

// Filled in a fixed order: readSettings, then readPlan, which accepts the letters in rooms as
// floor, then readPlacements, which checks cells against rows. From then on it is passed as const.
// placed, entries and origins grow together, so one index means the same entry in all three.
struct Map {
    std::string name;
    fs::path dir;
    std::string planPath;
    std::vector<std::string> rows;
    double startYaw = 0;
    int toysMax = 0;
    std::string wallMaterial = "Wall", ceilingMaterial = "Ceiling";
    std::map<char, RoomLook> rooms;
    std::map<char, char> markerFloors;
    // Kept as written in map.json. buildMap merges it into the MapController, and checkLoads uses
    // it to tell which fields came from there.
    J controller = J::object();
    J navigation;  // fields of the root's NavMeshSurface; null: the map has none
    std::string chapterPicture;  // texture name of the home screen's picture of the map
    std::vector<PlacedEntry> placed;
    std::vector<Source> placeFiles;
    std::vector<J> entries;  // as copied into the template, in order
    // Lets checkLoads go from a child's number in the built template back to the entry's place in
    // its source.
    std::vector<std::pair<size_t, size_t>> origins;  // per entry: placement file and index in its list

    int rowCount() const { return static_cast<int>(rows.size()); }
    int colCount() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    // Outside the plan counts as wall, so callers can look at the neighbours of a rim cell without
    // testing bounds first.
    char at(int r, int c) const {
        if (r < 0 || r >= rowCount() || c < 0 || c >= colCount()) return '#';
        return rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    // The centre of the column's cells, not their edge: column 0 lies at x = 0 and spans -2.5 to
    // 2.5.
    double x(int c) const { return c * kCell; }
    // Row 0 is the top line of the plan and the farthest north, so z falls as the row number
    // rises. With 10 rows, row 0 lies at z = 45 and row 9 at z = 0.
    double z(int r) const { return (rowCount() - 1 - r) * kCell; }
    // The floor kind of a cell: a marker takes the room around it, or the
    // floor map.json gives it.
    char floor(int r, int c) const {
        const char ch = at(r, c);
        if (ch == '#') return '#';
        if (!isMarker(ch)) return ch;
        // A floor set in map.json wins over the vote below; readSettings has checked that it names
        // a known room.
        if (auto it = markerFloors.find(ch); it != markerFloors.end()) return it->second;
        // Counts the floor letters in the 3 by 3 block round the marker, leaving out walls and
        // other markers. With two A cells and one '.' cell beside it, the marker stands on A.
        std::map<char, int> votes;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const char n = at(r + dr, c + dc);
                if (n != '#' && !isMarker(n)) ++votes[n];
            }
        char best = '.';
        int most = 0;
        // The map is walked in character order and the comparison is strict, so a tie goes to the
        // character that sorts first: two votes each for A and B give A, and '.' wins its ties
        // against letters.
        for (auto& [k, v] : votes)
            if (v > most) best = k, most = v;
        return best;
    }
};

// Takes the plan row by row and refuses an uneven or unknown one at once, so later code can index
// rows freely. It needs m.rooms, so readSettings has to run before it.
void readPlan(Map& m) {
    const fs::path p = m.dir / "plan.txt";
    m.planPath = p.string();
    std::istringstream in(readText(p));
    std::string line;
    int lineNo = 0;
    std::vector<int> blank;
    while (std::getline(in, line)) {
        ++lineNo;
        // Without this, a file with CRLF line ends would have '\r' as the last cell of a row and
        // fail the letter check.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            // Empty lines are just noted here. At the end of the file they do no harm, but if a
            // row follows, the first of them is reported as a hole in the plan.
            blank.push_back(lineNo);
            continue;
        }
        if (!blank.empty()) throw SourceError(m.planPath + ":" + std::to_string(blank[0]) + ": empty row inside the plan");
        // Equal widths are what lets colCount() and at() go by the first row for the whole plan.
        if (!m.rows.empty() && line.size() != m.rows[0].size())
            throw SourceError(m.planPath + ":" + std::to_string(lineNo) + ": row is " + std::to_string(line.size()) +
                              " cells wide, the first row " + std::to_string(m.rows[0].size()));
        for (size_t i = 0; i < line.size(); ++i) {
            const char ch = line[i];
            if (ch == '#' || isMarker(ch) || m.rooms.count(ch)) continue;
            throw SourceError(m.planPath + ":" + std::to_string(lineNo) + ":" + std::to_string(i + 1) + ": cell '" +
                              std::string(1, ch) + "' is neither a wall, a marker nor a room of " + (m.dir / "map.json").string() +
                              " /rooms");
        }
        m.rows.push_back(line);
    }
    if (m.rows.empty()) throw SourceError(m.planPath + ":1: the plan has no rows");
    // One start for the player and the drone each.
    for (char unique : {'P', 'D'}) {
        int found = 0;
        for (int r = 0; r < m.rowCount(); ++r)
            for (char ch : m.rows[static_cast<size_t>(r)])
                if (ch == unique && ++found == 2)
                    throw SourceError(m.planPath + ":" + std::to_string(r + 1) + ": a second '" + std::string(1, unique) + "'");
        // 'D' may be missing, and the controller then gets a null drone. 'P' has to be there: the
        // spawn anchor, the sign's heading and the bounds of the chapter picture depend on it.
        if (unique == 'P' && found == 0) throw SourceError(m.planPath + ": no player start 'P'");
    }
}

bool isAssetName(const J& v) {
    if (!v.is_string() || v.get<std::string>().empty()) return false;
    const std::string n = v.get<std::string>();
    // isalnum is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    return std::all_of(n.begin(), n.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Goes through the keys in file order and stops at one it does not know, so a misspelt setting is
// reported instead of quietly leaving the default in place.
void readSettings(Map& m) {
    const Source s = readJson(m.dir / "map.json");
    if (!s.json.is_object()) s.fail("", "the map's settings are an object");
    for (auto& [key, value] : s.json.items()) {
        const std::string at = "/" + key;
        if (key == "startYaw") {
            if (!value.is_number()) s.fail(at, "a number of degrees");
            m.startYaw = value.get<double>();
        } else if (key == "toysMax") {
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 1000)
                s.fail(at, "a whole number from 0 to 1000");
            m.toysMax = value.get<int>();
        } else if (key == "rooms") {
            if (!value.is_object()) s.fail(at, "an object of floor letters");
            for (auto& [letter, look] : value.items()) {
                const std::string lat = at + "/" + letter;
                // size() counts bytes, so a non-ASCII letter, which takes several bytes in UTF-8,
                // is refused as well; the plan is read one char per cell.
                if (letter.size() != 1 || letter[0] == '#' || isMarker(letter[0])) s.fail(lat, "a room is one plan character, not a wall or marker");
                if (!look.is_object() || !look.contains("material") || !look["material"].is_string())
                    s.fail(lat, "a room is {\"material\": NAME, \"light\": [r, g, b], \"ceiling\": NAME}");
                for (auto& [k, v] : look.items())
                    if (k != "material" && k != "light" && k != "ceiling") s.fail(lat + "/" + k, "unknown key");
                if (look.contains("ceiling") && !isAssetName(look["ceiling"])) s.fail(lat + "/ceiling", "a material name");
                // A room without a light of its own gets white, which is then also its colour on
                // the pictures.
                const J light = look.value("light", J::array({1, 1, 1}));
                if (!light.is_array() || light.size() != 3 || !std::all_of(light.begin(), light.end(), [](const J& v) { return v.is_number(); }))
                    s.fail(lat + "/light", "a colour [r, g, b]");
                m.rooms[letter[0]] = {look["material"].get<std::string>(), light, look.value("ceiling", std::string())};
            }
        } else if (key == "markerFloors") {
            if (!value.is_object()) s.fail(at, "an object of marker: floor letter");
            for (auto& [marker, floor] : value.items())
                if (marker.size() != 1 || !isMarker(marker[0]) || !floor.is_string() || floor.get<std::string>().size() != 1)
                    s.fail(at + "/" + marker, "a marker character with the floor letter it stands on");
                else
                    m.markerFloors[marker[0]] = floor.get<std::string>()[0];
        } else if (key == "wallMaterial" || key == "ceilingMaterial") {
            if (!isAssetName(value)) s.fail(at, "a material name (letters, digits and _)");
            (key == "wallMaterial" ? m.wallMaterial : m.ceilingMaterial) = value.get<std::string>();
        } else if (key == "chapterPicture") {
            const std::string name = value.is_string() ? value.get<std::string>() : std::string();
            // The name becomes a file under textures/ with ".png" added, so separators and dots
            // are kept out of it.
            if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
                s.fail(at, "a texture name (letters, digits and _)");
            m.chapterPicture = name;
        } else if (key == "controller") {
            if (!value.is_object()) s.fail(at, "the map controller's fields, as an object");
            m.controller = value;
        } else if (key == "navigation") {
            if (!value.is_object()) s.fail(at, "the navigation surface's fields, as an object");
            m.navigation = value;
        } else {
            s.fail(at, "unknown key (known: startYaw, toysMax, rooms, markerFloors, wallMaterial, ceilingMaterial, chapterPicture, controller, navigation)");
        }
    }
    // Checked after the loop because markerFloors may stand before rooms in the file. A missing
    // letter is thus reported with its line, before buildMap looks the room up.
    for (auto& [marker, floor] : m.markerFloors)
        if (!m.rooms.count(floor)) s.fail("/markerFloors/" + std::string(1, marker), "no room '" + std::string(1, floor) + "' in /rooms");
}

// The names the generator itself gives the root's children.
const std::set<std::string> kBuiltNames = {"Geometry", "Lights", "Anchors"};

// Checks what the generator itself relies on, turns cells into positions and leaves the other
// fields of an entry as written, for the loader to judge in checkLoads. It needs m.rows, so the
// plan has to be read first.
void readPlacements(Map& m, const fs::path& assets) {
    const fs::path dir = m.dir / "place";
    std::vector<fs::path> files;
    // A map may do without a place folder; it then has no placed entries.
    if (fs::is_directory(dir))
        for (auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // A directory is listed in no defined order, so the files are sorted. This keeps the order of
    // the entries, and with it the written template, the same from run to run.
    std::sort(files.begin(), files.end());
    struct First {
        size_t file;
        std::string pointer;
    };
    // Holds the file's index and not a pointer to its Source, because m.placeFiles may move its
    // elements when it grows.
    std::map<std::string, First> seen;
    for (const fs::path& f : files) {
        m.placeFiles.push_back(readJson(f));
        const size_t fileIndex = m.placeFiles.size() - 1;
        // This reference is good for one pass of the loop, until the next file is added to the
        // vector.
        const Source& s = m.placeFiles.back();
        if (!s.json.is_object() || !s.json.contains("objects")) s.fail("", "a placement list is {\"objects\": [ ENTRY, ... ]}");
        for (auto& [k, v] : s.json.items())
            if (k != "objects") s.fail("/" + k, "unknown key (a placement list holds only \"objects\")");
        const J& list = s.json["objects"];
        if (!list.is_array()) s.fail("/objects", "a list of entries");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = "/objects/" + std::to_string(i);
            J e = list[i];
            if (!e.is_object()) s.fail(at, "an entry is an object");
            if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
                s.fail(at, "an entry needs a \"name\", unique in the map");
            const std::string name = e["name"];
            // Object references join names with '/', as in "Anchors/PosDrone", so a name
            // containing one could not be reached by its path.
            if (name.find('/') != std::string::npos) s.fail(at + "/name", "a name holds no '/'");
            if (kBuiltNames.count(name)) s.fail(at + "/name", "\"" + name + "\" is a name the generator gives its own objects");
            if (auto it = seen.find(name); it != seen.end())
                s.fail(at + "/name", "duplicate name \"" + name + "\" (first at " + m.placeFiles[it->second.file].where(it->second.pointer) + ")");
            seen[name] = {fileIndex, at + "/name"};

            PlacedEntry placed;
            placed.name = name;
            if (e.contains("template")) {
                // Checked here, so a wrong path is shown where it was written.
                const J& t = e["template"];
                const std::string path = t.is_string() ? t.get<std::string>() : std::string();
                // 15 is the length of "templates/" and ".json" together, so the prefix and the
                // ending cannot overlap in a short path. Parent steps and backslashes are refused
                // because the path is joined to the data folder next.
                if (path.rfind("templates/", 0) != 0 || path.size() < 15 || path.substr(path.size() - 5) != ".json" ||
                    path.find("..") != std::string::npos || path.find('\\') != std::string::npos)
                    s.fail(at + "/template", "a template is a path like \"templates/items/Key.json\" inside the data folder");
                if (!fs::is_regular_file(assets / path)) s.fail(at + "/template", "no template file " + (assets / path).string());
                placed.templ = path;
            }
            if (e.contains("cell")) {
                const J& cell = e["cell"];
                if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() || !cell[1].is_number_integer())
                    s.fail(at + "/cell", "a cell is [col, row] in whole numbers");
                // Compared as long long with the plan's size, so a huge number is refused here,
                // before the casts to int further down.
                const long long col = cell[0].get<long long>(), row = cell[1].get<long long>();
                if (col < 0 || row < 0 || col >= m.colCount() || row >= m.rowCount())
                    s.fail(at + "/cell", "cell [" + std::to_string(col) + ", " + std::to_string(row) + "] is outside the plan (" +
                                             std::to_string(m.colCount()) + " columns, " + std::to_string(m.rowCount()) + " rows)");
                // Stays zero when no position is given, which puts the entry at the cell's centre
                // with y = 0.
                double off[3] = {0, 0, 0};
                if (e.contains("position")) {
                    const J& p = e["position"];
                    if (!p.is_array() || p.size() != 3 || !std::all_of(p.begin(), p.end(), [](const J& v) { return v.is_number(); }))
                        s.fail(at + "/position", "with a cell, the position is an offset [x, y, z] from its centre");
                    for (int k = 0; k < 3; ++k) off[k] = p[static_cast<size_t>(k)].get<double>();
                }
                // In a plan of 10 rows, cell [2, 7] with position [0.5, 1, 0] comes out as
                // position [10.5, 1, 10]: x is 2 * 5 + 0.5 and z is (9 - 7) * 5. The cell key
                // itself does not go into the template.
                J out;
                // The position takes the cell's place among the keys, so the
                // copy reads in the order the designer wrote it.
                for (auto& [k, v] : e.items()) {
                    // The offset has been read into off already. If its key were copied too, it
                    // would overwrite the sum whenever it stands after the cell.
                    if (k == "position") continue;
                    if (k == "cell")
                        out["position"] = vec(round3(m.x(static_cast<int>(col)) + off[0]), off[1], round3(m.z(static_cast<int>(row)) + off[2]));
                    else
                        out[k] = v;
                }
                e = std::move(out);
            }
            // A badly shaped position without a cell is not refused here: the entry is copied as
            // written and just not drawn.
            if (e.contains("position") && e["position"].is_array() && e["position"].size() == 3 &&
                std::all_of(e["position"].begin(), e["position"].end(), [](const J& v) { return v.is_number(); })) {
                placed.hasPosition = true;
                placed.x = e["position"][0].get<double>();
                placed.z = e["position"][2].get<double>();
            }
            // Index 1 is the turn about the vertical axis in degrees, the one turn that a plan
            // seen from above can show.
            if (e.contains("rotation") && e["rotation"].is_array() && e["rotation"].size() >= 2 && e["rotation"][1].is_number())
                placed.yaw = e["rotation"][1].get<double>();
            // The picture's copy has to be made first, because e is moved into the template's list
            // below.
            placed.entry = e;
            m.placed.push_back(std::move(placed));
            m.entries.push_back(std::move(e));
            m.origins.emplace_back(fileIndex, i);
        }
    }
}

// ---- building the template ----------------------------------------------------------

struct Rect {
    // r and c are the top-left cell, h and w the extent in cells down and across.
    int r, c, h, w;
    char kind;
};

// Greedy rectangles of equal cells, so a room is a few boxes, not one per cell.
std::vector<Rect> merge(const Map& g, bool walls) {
    std::vector<std::vector<bool>> used(static_cast<size_t>(g.rowCount()), std::vector<bool>(static_cast<size_t>(g.colCount())));
    std::vector<Rect> out;
    auto isUsed = [&](int r, int c) { return used[static_cast<size_t>(r)][static_cast<size_t>(c)]; };
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) {
            if (isUsed(r, c)) continue;
            const char k = g.floor(r, c);
            // One call gathers the walls and another the floors. Cells of the other sort are
            // passed over unmarked, and a rectangle cannot run into them because their kind
            // differs.
            if ((k == '#') != walls) continue;
            // Grows along the row first, then down as long as the whole width still matches. Rows
            // "AAB" over "AAA" give a 2 by 2 A, a single B and a single A, so no cell is covered
            // twice and none is left out.
            int w = 1;
            while (c + w < g.colCount() && !isUsed(r, c + w) && g.floor(r, c + w) == k) ++w;
            int h = 1;
            for (;;) {
                if (r + h >= g.rowCount()) break;
                bool ok = true;
                for (int i = 0; i < w && ok; ++i) ok = !isUsed(r + h, c + i) && g.floor(r + h, c + i) == k;
                if (!ok) break;
                ++h;
            }
            for (int i = 0; i < h; ++i)
                for (int j = 0; j < w; ++j) used[static_cast<size_t>(r + i)][static_cast<size_t>(c + j)] = true;
            out.push_back({r, c, h, w, k});
        }
    return out;
}

// Puts the template together in an order later code counts on: the MapController is component 0,
// and the three built groups come before the placed entries. Both pictures read lamps or anchors
// back from the result.
J buildMap(const Map& g) {
    J root = object(g.name);
    J gch = J::array(), lch = J::array(), ach = J::array();

    // Walls, skipping those wholly surrounded by walls: nobody sees them.
    int n = 0;
    for (const Rect& rc : merge(g, true)) {
        // Looks at the ring of cells round the rectangle, diagonals included, so corner pieces are
        // kept. at() gives wall outside the plan, which makes a solid outer rim drop out. Skipped
        // walls take no number, so WallN has no gaps.
        bool seen = false;
        for (int r = rc.r - 1; r <= rc.r + rc.h && !seen; ++r)
            for (int c = rc.c - 1; c <= rc.c + rc.w && !seen; ++c) seen = g.at(r, c) != '#';
        if (!seen) continue;
        // The first cell's centre plus half of the other cells: 3 cells from column 2 give 10 + 2
        // * 5 / 2 = 15, and a 15 m box there spans 7.5 to 22.5. For z the half is taken off,
        // because further rows lie south.
        const double cx = g.x(rc.c) + (rc.w - 1) * kCell / 2, cz = g.z(rc.r) - (rc.h - 1) * kCell / 2;
        gch.push_back(box("Wall" + std::to_string(n++), cx, kWall / 2, cz, rc.w * kCell, kWall, rc.h * kCell, g.wallMaterial, true));
    }
    // Floors, coloured per room, with a lamp over every room and guide strips
    // down the corridors.
    n = 0;
    // Carries on through the corridor lamps in the marker loop below, so no two Lamp boxes share a
    // name.
    int lamp = 0;
    for (const Rect& rc : merge(g, false)) {
        const RoomLook& look = g.rooms.at(rc.kind);
        const double cx = g.x(rc.c) + (rc.w - 1) * kCell / 2, cz = g.z(rc.r) - (rc.h - 1) * kCell / 2;
        // Half a metre thick and centred at -0.25, so the surface lies at y = 0.
        gch.push_back(box("Floor" + std::to_string(n), cx, -0.25, cz, rc.w * kCell, 0.5, rc.h * kCell, look.material, true));
        gch.push_back(box("Ceiling" + std::to_string(n), cx, kWall + 0.25, cz, rc.w * kCell, 0.5, rc.h * kCell,
                          look.ceiling.empty() ? g.ceilingMaterial : look.ceiling, false));
        if (rc.kind == '.') {
            // The strip runs along the longer side, or along x on a square piece, and stops half a
            // metre short at both ends. A piece 6 cells long and 1 wide gets 6 * 5 - 1 = 29 m by
            // 0.35 m.
            const bool alongX = rc.w >= rc.h;
            gch.push_back(box("Guide" + std::to_string(n), cx, 0.02, cz, alongX ? rc.w * kCell - 1 : 0.35, 0.04,
                              alongX ? 0.35 : rc.h * kCell - 1, "GuideStrip", false));
        } else if (rc.w * rc.h >= 4) {
            // This works per rectangle, so an L-shaped room can get several lamps, while a piece
            // under four cells stays without one. The range follows the longer side: 4 by 3 cells
            // give 4 * 5 * 0.9 = 18 m.
            lch.push_back(pointLight("RoomLight" + std::to_string(lamp), cx, kWall - 1.2, cz, look.light, 1.6,
                                     std::max(rc.w, rc.h) * kCell * 0.9));
            gch.push_back(box("Lamp" + std::to_string(lamp), cx, kWall - 0.05, cz, 2.5, 0.1, 2.5, "LampPanel", false));
            ++lamp;
        }
        // Goes up once per rectangle, so FloorN, CeilingN and GuideN with the same number belong
        // together.
        ++n;
    }

    // Anchors, from the plan's markers.
    double spawnX = 0, spawnZ = 0;
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c)
            if (g.at(r, c) == 'P') spawnX = g.x(c), spawnZ = g.z(r);
    std::map<int, std::vector<std::string>> checkpoints;
    // Both stay null when the plan lacks the marker, and the controller is then given that null.
    J drone = nullptr, sign = nullptr;
    std::vector<std::pair<int, int>> ends;
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) {
            const char ch = g.at(r, c);
            const double x = g.x(c), z = g.z(r);
            if (ch == 'P') {
                J o = object("SpawnPlayer");
                o["position"] = vec(x, 0.1, z);
                o["rotation"] = vec(0, g.startYaw, 0);
                ach.push_back(o);
            } else if (ch == 'D') {
                J o = object("PosDrone");
                o["position"] = vec(x, 1.5, z);
                ach.push_back(o);
                drone = "Anchors/PosDrone";
            } else if (ch >= '0' && ch <= '9') {
                const int k = ch - '0';
                // The number after '_' is the count of points so far, so names go on without a
                // clash when the same digit stands on several cells.
                const std::string name = "SpawnAgain" + std::to_string(k) + "_" + std::to_string(checkpoints[k].size());
                J o = object(name);
                o["position"] = vec(x, 0.1, z);
                ach.push_back(o);
                checkpoints[k].push_back("Anchors/" + name);
                // Neighbouring free cells give the checkpoint its other points.
                const int dirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
                // Tries east, west, south and north in that order until the checkpoint has three
                // points. A lone '1' in an east-west corridor gives SpawnAgain1_0 on the marker,
                // _1 to its east and _2 to its west.
                for (auto& d : dirs) {
                    if (checkpoints[k].size() >= 3) break;
                    const char nch = g.at(r + d[0], c + d[1]);
                    // Cells holding another marker are passed over too, so an extra point does not
                    // land on the start or the sign.
                    if (nch == '#' || isMarker(nch)) continue;
                    const std::string extra = "SpawnAgain" + std::to_string(k) + "_" + std::to_string(checkpoints[k].size());
                    J e = object(extra);
                    e["position"] = vec(g.x(c + d[1]), 0.1, g.z(r + d[0]));
                    ach.push_back(e);
                    checkpoints[k].push_back("Anchors/" + extra);
                }
            } else if (ch == 'T') {
                // Its face (local -Z, where the text is) turned to the start, so
                // the count is read from where the player first stands.
                J o = {{"template", "templates/rigs/ToySign.json"}, {"name", "ToySign"}};
                o["position"] = vec(x, 0, z);
                // To turn -Z to the start, +Z has to point away from it, which is the direction
                // from start to sign. A sign due north of the start gets atan2(0, d) = 0 degrees,
                // one due east gets 90.
                o["rotation"] = vec(0, round3(std::atan2(x - spawnX, z - spawnZ) * 180.0 / M_PI), 0);
                o["overrides"] = {{"Text", {{"TextMesh", {{"text", "0/" + std::to_string(g.toysMax) + "Toys"}}}}}};
                ach.push_back(o);
                sign = "Anchors/ToySign/Text";
            } else if (ch == 'L') {
                lch.push_back(pointLight("CorridorLight" + std::to_string(lamp), x, kWall - 1.2, z, J::array({0.8, 0.85, 1.0}), 1.2, 12));
                gch.push_back(box("Lamp" + std::to_string(lamp), x, kWall - 0.05, z, 1.5, 0.1, 1.5, "LampPanel", false));
                ++lamp;
            } else if (ch == 'E') {
                ends.emplace_back(r, c);
            }
        }
    // The end area is marked on the floor until the end sequence fills it.
    int e = 0;
    // The mark is 0.6 m smaller than the cell, which leaves a gap of that width between
    // neighbouring end cells.
    for (auto [r, c] : ends)
        gch.push_back(box("EndMark" + std::to_string(e++), g.x(c), 0.02, g.z(r), kCell - 0.6, 0.04, kCell - 0.6, "EndMark", false));
    J endPoint = object("EndPlayer");
    // The object is made even without an 'E', because the controller refers to it in any case; it
    // then has no position. With several end cells, the first in reading order counts.
    if (!ends.empty()) endPoint["position"] = vec(g.x(ends[0].second), 0.1, g.z(ends[0].first));
    ach.push_back(endPoint);
    // Empty holders for what later arrives on every map.
    for (const char* holder : {"Items", "Doors", "Monsters", "Zones", "End"}) ach.push_back(object(holder));

    // These references are paths from the template's root, so renaming an anchor above means
    // changing its path here.
    J map = {{"class", "MapController"},
             {"spawnPlayer", "Anchors/SpawnPlayer"},
             {"posDrone", drone},
             {"endPlayer", "Anchors/EndPlayer"},
             {"toysMax", g.toysMax},
             {"toys", sign},
             {"pointSpawnDrone", drone.is_null() ? J::array() : J::array({drone})}};
    J again = J::array();
    // std::map hands the checkpoints over by rising digit, and a digit missing from the plan
    // leaves no gap: with 0 and 2 the list has two elements.
    for (auto& [k, points] : checkpoints) again.push_back({{"pointSpawn", points}});
    map["spawnAgains"] = again;
    for (auto& [k, v] : g.controller.items()) {
        // The plan's drone start stays the first point; the places along the
        // route that the teleport zones hand on to come after it.
        if (k == "pointSpawnDrone" && v.is_array()) {
            for (const J& p : v) map[k].push_back(p);
            continue;
        }
        // A key set above would otherwise be replaced without notice, so a clash is a fault.
        // Finding its line takes just the text of map.json, hence a Source with no parsed JSON.
        if (map.contains(k)) {
            const Source s{(g.dir / "map.json").string(), readText(g.dir / "map.json"), {}};
            s.fail("/controller/" + k, "\"" + k + "\" is set from the plan; it cannot be given here");
        }
        map[k] = v;
    }

    J geometry = object("Geometry"), lights = object("Lights"), anchors = object("Anchors");
    geometry["children"] = gch;
    lights["children"] = lch;
    anchors["children"] = ach;
    // checkLoads takes the number of built groups off a child's index to reach the placed entry,
    // so these three have to stay in front and agree in number with kBuiltNames.
    J children = J::array({geometry, lights, anchors});
    for (const J& entry : g.entries) children.push_back(entry);
    // The controller has to stay at index 0, where checkLoads recognises its faults by
    // "/components/0/"; the navigation surface is added after it.
    root["components"] = J::array({map});
    // Monsters walk a mesh built from the whole map, so its surface sits on the root.
    if (!g.navigation.is_null()) {
        J nav = {{"class", "NavMeshSurface"}};
        for (auto& [k, v] : g.navigation.items()) nav[k] = v;
        root["components"].push_back(nav);
    }
    root["children"] = children;
    return root;
}

// ---- the plan picture -----------------------------------------------------------------

// What a placed entry is, for its colour and shape on the picture: by the
// template's folder (items, monsters, zones, rigs), doors apart from items.
struct Kind {
    // Does double duty: kindOf compares it with the template's folder, and drawPlan picks the
    // shape to draw by it.
    const char* name;
    const char* legend;
    Rgba color;
};
// kindOf and drawPlan pick rows by number (1 door, 2 monster, 3 zone, 5 other), so a row put in
// between shifts those numbers.
const Kind kKinds[] = {
    {"items", "item", rgbaOf("#ffc830")},   {"doors", "door", rgbaOf("#ff8a3d")}, {"monsters", "monster", rgbaOf("#ff4848")},
    {"zones", "zone", rgbaOf("#c080ff")},   {"rigs", "rig", rgbaOf("#60b0ff")},   {"other", "other object", rgbaOf("#e0e0e0")},
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Returns a reference into kKinds and not a copy, because the legend counts the entries of a kind
// by comparing addresses.
const Kind& kindOf(const PlacedEntry& p) {
    std::string folder;
    // "templates/items/Key.json" gives the folder "items", 10 being the length of "templates/". A
    // template lying directly under templates/ gives no folder and is settled by the last line.
    if (p.templ.rfind("templates/", 0) == 0) {
        const std::string rest = p.templ.substr(10);
        if (size_t slash = rest.find('/'); slash != std::string::npos) folder = rest.substr(0, slash);
    }
    // A door or gate by its template's name (KeyDoor, Gate; not DoorButton),
    // or by its own name when it has no template.
    auto endsLikeDoor = [](std::string n) {
        // Lower case makes KeyDoor match "door", and the digits at the end are dropped next, so
        // Gate12 counts as a gate.
        n = lower(n);
        while (!n.empty() && std::isdigit(static_cast<unsigned char>(n.back()))) n.pop_back();
        auto ends = [&](const char* w) { return n.size() >= std::strlen(w) && n.compare(n.size() - std::strlen(w), std::string::npos, w) == 0; };
        return ends("door") || ends("gate");
    };
    const bool door = p.templ.empty() ? endsLikeDoor(p.name) : endsLikeDoor(fs::path(p.templ).stem().string());
    // A door is set apart only from items: a template named Gate in the zones folder stays a zone.
    for (const Kind& k : kKinds)
        if (folder == k.name) return door && folder == "items" ? kKinds[1] : k;
    return door ? kKinds[1] : kKinds[5];
}

// Templates read for the picture, by path; null when missing or unreadable
// (the picture then knows the entry only by what it says itself).
struct TemplateShelf {
    // The data folder, not the output folder, so with --out the pictures still read the templates
    // from there.
    fs::path assets;
    std::map<std::string, J> cache;
    // The reference stays good while further templates are read, since std::map does not move its
    // elements. main keeps one shelf for the whole run, so a template used on several maps is
    // parsed once.
    const J& get(const std::string& path) {
        auto it = cache.find(path);
        if (it != cache.end()) return it->second;
        J j = nullptr;
        const fs::path file = assets / path;
        if (!path.empty() && path.find("..") == std::string::npos && fs::is_regular_file(file)) {
            try {
                j = J::parse(readText(file));
            } catch (const std::exception&) {
                // A template that cannot be parsed does not stop the picture. The null is cached
                // like any other result, so the file is not tried again.
                j = nullptr;
            }
        }
        return cache[path] = j;
    }
};

// A point on the floor in map-local metres, with the heading and scale of
// the object it belongs to.
struct Place {
    // yaw is in degrees. sx and sz are the scales multiplied up from the parents, and they stretch
    // the offsets of the children below.
    double x = 0, z = 0, yaw = 0, sx = 1, sz = 1;
};

// Scales the child's offset, turns it by the parent's heading, then adds the child's own turn and
// scale for the next level. Under a parent at (10, 20) turned 90 degrees, a child at local z = 2
// lands at (12, 20).
Place childPlace(const Place& parent, const J& child) {
    Place p = parent;
    if (child.contains("position") && child["position"].is_array() && child["position"].size() == 3) {
        const double lx = child["position"][0].get<double>() * parent.sx, lz = child["position"][2].get<double>() * parent.sz;
        const double rad = parent.yaw * M_PI / 180.0;
        // A growing yaw turns local +z toward +x. The zone corners in drawPlan use the same signs,
        // and the two have to agree or routes and zones would turn in opposite directions.
        p.x = parent.x + lx * std::cos(rad) + lz * std::sin(rad);
        p.z = parent.z - lx * std::sin(rad) + lz * std::cos(rad);
    }
    if (child.contains("rotation") && child["rotation"].is_array() && child["rotation"].size() >= 2) p.yaw += child["rotation"][1].get<double>();
    if (child.contains("scale") && child["scale"].is_array() && child["scale"].size() == 3)
        p.sx *= child["scale"][0].get<double>(), p.sz *= child["scale"][2].get<double>();
    return p;
}

// The children of an object as written, or of the template it instances.
J childrenOf(const J& o, TemplateShelf& shelf) {
    // The list joins two sources, so it holds copies. The template's children go in first, and
    // resolvePath therefore finds them before an added child of the same name.
    J all = J::array();
    if (o.contains("template") && o["template"].is_string()) {
        const J& t = shelf.get(o["template"]);
        if (t.is_object() && t.contains("children") && t["children"].is_array())
            for (const J& c : t["children"]) all.push_back(c);
    }
    if (o.contains("children") && o["children"].is_array())
        for (const J& c : o["children"]) all.push_back(c);
    return all;
}

// Where an object path from `base` lands, following names through children.
bool resolvePath(const J& base, Place at, const std::string& path, TemplateShelf& shelf, Place& out) {
    if (path == ".") {
        out = at;
        return true;
    }
    // Has to be a copy: the children looked through below live in a temporary list that is gone
    // once the inner loop ends.
    J current = base;
    size_t start = 0;
    // Takes one name per round. "Guard/Path/P1" goes to Guard, then Path, then P1, and childPlace
    // moves the place along at each step. A name that is not found gives false and leaves out as
    // it was.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        bool found = false;
        for (const J& c : childrenOf(current, shelf))
            if (c.value("name", std::string()) == part) {
                at = childPlace(at, c);
                current = c;
                found = true;
                break;
            }
        if (!found) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    out = at;
    return true;
}

// Looks for parts of the name in any letter case, so pointSpawnDrone and patrolPoints both count.
// A key like moveSpeed matches as well, but a number under it gives no route, since collectRoutes
// wants a list of strings.
bool routeKey(const std::string& key) {
    const std::string k = lower(key);
    return k.find("point") != std::string::npos || k.find("patrol") != std::string::npos || k.find("move") != std::string::npos ||
           k.find("route") != std::string::npos || k.find("waypoint") != std::string::npos;
}

// Every list of object references under a key that names points or a patrol:
// each is a route through the points it names, resolved by `resolve`.
template <class Resolve>
void collectRoutes(const J& v, bool underRouteKey, Resolve& resolve, std::vector<std::vector<Place>>& routes) {
    if (v.is_object()) {
        // The flag is worked out anew for each key and not inherited, so a list inside an object
        // counts by its own key. Arrays do pass it on, so a list of lists gives one route per
        // inner list.
        for (auto& [k, x] : v.items()) collectRoutes(x, routeKey(k), resolve, routes);
    } else if (v.is_array()) {
        // The empty list has to be ruled out by itself, since all_of is true for it.
        if (underRouteKey && !v.empty() && std::all_of(v.begin(), v.end(), [](const J& x) { return x.is_string(); })) {
            std::vector<Place> route;
            for (const J& x : v) {
                Place p;
                // A reference that leads nowhere is left out and the route goes on to its next
                // point; if none resolves, there is no route.
                if (resolve(x.get<std::string>(), p)) route.push_back(p);
            }
            if (!route.empty()) routes.push_back(route);
            return;
        }
        for (const J& x : v) collectRoutes(x, underRouteKey, resolve, routes);
    }
}

// The footprint of a zone: its box collider's size times its scale, when it has one.
bool footprint(const J& entry, TemplateShelf& shelf, double& w, double& d) {
    auto boxSize = [](const J& o, double& sw, double& sd) {
        if (!o.is_object() || !o.contains("components") || !o["components"].is_array()) return false;
        for (const J& c : o["components"])
            if (c.value("class", std::string()) == "BoxCollider") {
                // A collider without a size counts as 1 by 1, which leaves the extent to the
                // scale.
                sw = sd = 1;
                if (c.contains("size") && c["size"].is_array() && c["size"].size() == 3)
                    sw = c["size"][0].get<double>(), sd = c["size"][2].get<double>();
                return true;
            }
        return false;
    };
    // The entry's own collider is tried before the template's, and an entry's scale replaces the
    // template's instead of multiplying it. A template collider of [4, 3, 2] under an entry scale
    // of [2, 1, 1] gives 8 by 2 m.
    const J& t = entry.contains("template") && entry["template"].is_string() ? shelf.get(entry["template"]) : J(nullptr);
    double sw = 1, sd = 1;
    if (!boxSize(entry, sw, sd) && !boxSize(t, sw, sd)) return false;
    double sx = 1, sz = 1;
    const J& scale = entry.contains("scale") ? entry["scale"] : (t.is_object() && t.contains("scale") ? t["scale"] : J(nullptr));
    if (scale.is_array() && scale.size() == 3) sx = scale[0].get<double>(), sz = scale[2].get<double>();
    // A mirrored object has a negative scale, but its footprint is still a plain size.
    w = std::abs(sw * sx), d = std::abs(sd * sz);
    return true;
}

// Paints in layers, later ones over earlier ones: cells, wall edges, plan markers, zones, routes,
// placed marks, the start, then names and legend. Moving a block changes what covers what.
void drawPlan(const Map& m, const J& built, TemplateShelf& shelf, const fs::path& file) {
    constexpr int S = 24, margin = 16, top = 44, legendW = 250;
    const int planW = m.colCount() * S, planH = m.rowCount() * S;
    const Rgba wall = rgbaOf("#262a34"), plate = {12, 14, 20, 200}, white = {245, 245, 245, 255};
    // The 18 rows of 18 px make 324 px. Nine fixed entries, three headings of 20 px and two gaps
    // of 8 px take 238 of them, so four more fixed entries fit before this number has to grow.
    // Rooms and kinds are counted separately.
    int legendRows = 18 + static_cast<int>(m.rooms.size());
    for (const Kind& k : kKinds) (void)k, ++legendRows;
    const int height = std::max(top + planH + margin, top + legendRows * 18 + margin);
    PlanPicture pic(margin + planW + margin + legendW, height, rgbaOf("#14161e"));
    // Cell centres lie on multiples of kCell, so half a cell is added: x = 0 lands at 16 + 12 = 28
    // px, the middle of the first column.
    auto px = [&](double x) { return margin + (x / kCell + 0.5) * S; };
    // Picture y runs down while z runs north, so z is subtracted. In a plan of 10 rows, z = 45
    // lands at 44 + 12 = 56 px, the middle of the top row.
    auto py = [&](double z) { return top + (m.rowCount() - 1 - z / kCell + 0.5) * S; };
    auto tint = [](const J& light, double k) {
        // readSettings takes any number for a light, so the product is clamped before it becomes a
        // byte.
        auto ch = [&](size_t i) { return static_cast<uint8_t>(std::clamp(light[i].get<double>() * k * 255.0, 0.0, 255.0)); };
        return Rgba{ch(0), ch(1), ch(2), 255};
    };

    // Floors and walls, a faint line between cells.
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.colCount(); ++c) {
            const char f = m.floor(r, c);
            const Rgba col = f == '#' ? wall : tint(m.rooms.at(f).light, f == '.' ? 0.75 : 0.62);
            pic.rect(margin + c * S, top + r * S, margin + (c + 1) * S, top + (r + 1) * S, col);
            if (f != '#') pic.frame(margin + c * S, top + r * S, margin + (c + 1) * S, top + (r + 1) * S, 1, {0, 0, 0, 28});
        }
    // Wall faces: a light edge where a wall meets a floor.
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.colCount(); ++c) {
            if (m.floor(r, c) != '#') continue;
            const double x0 = margin + c * S, y0 = top + r * S;
            const Rgba edge = {150, 156, 175, 255};
            if (m.floor(r - 1, c) != '#' && r > 0) pic.rect(x0, y0, x0 + S, y0 + 2, edge);
            if (m.floor(r + 1, c) != '#' && r + 1 < m.rowCount()) pic.rect(x0, y0 + S - 2, x0 + S, y0 + S, edge);
            if (m.floor(r, c - 1) != '#' && c > 0) pic.rect(x0, y0, x0 + 2, y0 + S, edge);
            if (m.floor(r, c + 1) != '#' && c + 1 < m.colCount()) pic.rect(x0 + S - 2, y0, x0 + S, y0 + S, edge);
        }

    // The plan's markers.
    bool endLabelled = false;
    // Names beside their marks, each on the first side where it covers no
    // name placed before it.
    struct Label {
        double x, y, radius;
        std::string text;
        Rgba color;
        int firstSide = 0;  // 0 right, 1 left, 2 below, 3 above
    };
    std::vector<Label> labels;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.colCount(); ++c) {
            const char ch = m.at(r, c);
            const double cx = margin + (c + 0.5) * S, cy = top + (r + 0.5) * S;
            if (ch == 'E') {
                const Rgba green = {60, 230, 90, 255};
                pic.rect(cx - S / 2 + 2, cy - S / 2 + 2, cx + S / 2 - 2, cy + S / 2 - 2, {60, 230, 90, 150});
                pic.frame(cx - S / 2 + 2, cy - S / 2 + 2, cx + S / 2 - 2, cy + S / 2 - 2, 2, green);
                // An end area can be many cells; the name goes on the first one in reading order.
                if (!endLabelled) labels.push_back({cx, cy, S / 2.0, "END", green, 3}), endLabelled = true;
            } else if (ch == 'L') {
                pic.disc(cx, cy, 3, {255, 245, 200, 255});
            } else if (ch == 'T') {
                pic.rect(cx - 6, cy - 4, cx + 6, cy + 4, {255, 224, 112, 255});
                labels.push_back({cx, cy, 6, "TOYS", Rgba{255, 224, 112, 255}});
            } else if (ch == 'D') {
                pic.polygon({{cx, cy - 7}, {cx + 7, cy}, {cx, cy + 7}, {cx - 7, cy}}, {80, 230, 255, 255});
                labels.push_back({cx, cy, 7, "DRONE", Rgba{80, 230, 255, 255}});
            } else if (ch >= '0' && ch <= '9') {
                pic.ring(cx, cy, 8, 2.5, {255, 160, 60, 255});
                pic.text(cx - 2, cy - 4, std::string(1, ch), 1, {255, 190, 110, 255});
            } else if (ch == 'I') {
                pic.frame(cx - S / 2 + 3, cy - S / 2 + 3, cx + S / 2 - 3, cy + S / 2 - 3, 2, white);
            }
        }

    // Placed entries: zones under everything, then routes, then markers.
    std::map<std::string, Place> places;
    // Points into m.placed and into built, neither of which changes while the picture is drawn.
    std::map<std::string, const J*> objects;
    for (const PlacedEntry& p : m.placed) {
        // Without a position the entry stands at the map's origin here, and its children are
        // placed from there.
        Place at{p.x, p.z, p.yaw, 1, 1};
        if (p.entry.contains("scale") && p.entry["scale"].is_array() && p.entry["scale"].size() == 3)
            at.sx = p.entry["scale"][0].get<double>(), at.sz = p.entry["scale"][2].get<double>();
        places[p.name] = at;
        objects[p.name] = &p.entry;
    }
    // Anchors the plan made, so a route may go through them too.
    for (const J& c : built["children"])
        if (c["name"] == "Anchors") {
            // The group is built without a position, turn or scale, so a default Place fits and
            // its children's positions are map-local already.
            places["Anchors"] = Place{};
            objects["Anchors"] = &c;
        }
    for (const PlacedEntry& p : m.placed) {
        if (!p.hasPosition || kindOf(p).name != std::string("zones")) continue;
        double w = 0, d = 0;
        // Without a box collider there is no area to show, but the zone still gets its small ring
        // further down.
        if (!footprint(p.entry, shelf, w, d)) continue;
        const double rad = p.yaw * M_PI / 180.0, cx = px(p.x), cy = py(p.z);
        std::vector<std::pair<double, double>> corners;
        // The corners go round the box in order, so the shape does not cross itself and the
        // outline can join i to i + 1, with % 4 closing it.
        for (auto [sx, sz] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            const double lx = sx * w / 2, lz = sz * d / 2;
            const double wx = lx * std::cos(rad) + lz * std::sin(rad), wz = -lx * std::sin(rad) + lz * std::cos(rad);
            corners.emplace_back(cx + wx / kCell * S, cy - wz / kCell * S);
        }
        Rgba fill = kKinds[3].color;
        fill.a = 70;
        pic.polygon(corners, fill);
        for (size_t i = 0; i < corners.size(); ++i)
            pic.line(corners[i].first, corners[i].second, corners[(i + 1) % 4].first, corners[(i + 1) % 4].second, 2, kKinds[3].color);
    }
    // A path that starts at the map's root: the controller's routes and the
    // placed entries' references to objects elsewhere use it.
    auto fromRoot = [&](const std::string& path, Place& out) {
        // The first name is looked up among the placed entries and Anchors, and resolvePath
        // follows the rest. A path of a single name gives that object's own place; an unknown
        // first name gives false.
        const std::string first = path.substr(0, path.find('/'));
        auto it = objects.find(first);
        if (it == objects.end()) return false;
        if (first == path) return out = places[first], true;
        return resolvePath(*it->second, places[first], path.substr(first.size() + 1), shelf, out);
    };
    // Routes the map's controller is given (the intro's walk, monster
    // targets), drawn in the colour of what their first point belongs to.
    {
        for (auto& [k, v] : m.controller.items()) {
            // A list shorter than two gives no line to draw and is passed over. This is the
            // controller as map.json has it, so a pointSpawnDrone list here lacks the plan's own
            // drone start.
            if (!routeKey(k) || !v.is_array() || v.size() < 2) continue;
            std::vector<std::vector<Place>> routes;
            collectRoutes(v, true, fromRoot, routes);
            Rgba c = kKinds[5].color;
            // The slash added to the name keeps "Guard" from matching "Guard2/P1". When no entry
            // matches, the colour stays that of other objects.
            if (v[0].is_string())
                for (const PlacedEntry& p : m.placed)
                    if (v[0].get<std::string>().rfind(p.name + "/", 0) == 0) c = kindOf(p).color;
            for (const auto& route : routes) {
                for (size_t i = 0; i + 1 < route.size(); ++i)
                    pic.line(px(route[i].x), py(route[i].z), px(route[i + 1].x), py(route[i + 1].z), 2, {c.r, c.g, c.b, 200});
                for (const Place& q : route) pic.disc(px(q.x), py(q.z), 3.5, c);
            }
        }
    }
    for (const PlacedEntry& p : m.placed) {
        // A reference in a placed entry starts at the map's root; one in its
        // template starts at the entry itself.
        auto fromEntry = [&](const std::string& path, Place& out) {
            return resolvePath(p.entry, places[p.name], path, shelf, out);
        };
        std::vector<std::vector<Place>> routes;
        // Overrides, components and the other fields are searched at whatever depth a route key
        // stands; the entry's own children are left out.
        for (auto& [k, v] : p.entry.items())
            if (k != "template" && k != "children") collectRoutes(v, routeKey(k), fromRoot, routes);
        if (p.entry.contains("template") && p.entry["template"].is_string()) {
            const J& t = shelf.get(p.entry["template"]);
            if (t.is_object() && t.contains("components")) collectRoutes(t["components"], false, fromEntry, routes);
        }
        const Rgba c = kindOf(p).color;
        for (const auto& route : routes) {
            for (size_t i = 0; i + 1 < route.size(); ++i)
                pic.line(px(route[i].x), py(route[i].z), px(route[i + 1].x), py(route[i + 1].z), 2, {c.r, c.g, c.b, 200});
            for (const Place& q : route) pic.disc(px(q.x), py(q.z), 3.5, c);
        }
    }
    for (const PlacedEntry& p : m.placed) {
        if (!p.hasPosition) continue;
        const Kind& k = kindOf(p);
        const double cx = px(p.x), cy = py(p.z), rad = p.yaw * M_PI / 180.0;
        // Yaw 0 gives (0, -1), up the picture and north; yaw 90 gives (1, 0), to the right and
        // east.
        const double fx = std::sin(rad), fy = -std::cos(rad);  // facing, in picture pixels
        const std::string kind = k.name;
        if (kind == "monsters") {
            // The tip lies 10 px ahead and the other two corners 6 px back and 7 px to either
            // side; (-fy, fx) is the facing turned by a quarter.
            pic.polygon({{cx + fx * 10, cy + fy * 10}, {cx - fx * 6 - fy * 7, cy - fy * 6 + fx * 7}, {cx - fx * 6 + fy * 7, cy - fy * 6 - fx * 7}}, k.color);
        } else if (kind == "doors") {
            // Across the way through: the door's width is along its local x.
            pic.line(cx - fy * 10, cy + fx * 10, cx + fy * 10, cy - fx * 10, 5, k.color);
        } else if (kind == "items") {
            pic.disc(cx, cy, 5, k.color);
            pic.ring(cx, cy, 5, 1.5, {40, 30, 0, 255});
        } else if (kind == "zones") {
            pic.ring(cx, cy, 4, 2, k.color);
        } else if (kind == "rigs") {
            pic.rect(cx - 6, cy - 6, cx + 6, cy + 6, k.color);
            pic.line(cx, cy, cx + fx * 12, cy + fy * 12, 2, k.color);
        } else {
            pic.polygon({{cx, cy - 5}, {cx + 5, cy}, {cx, cy + 5}, {cx - 5, cy}}, k.color);
        }
        // Names are gathered here and drawn after the marks, so that no mark covers one.
        labels.push_back({cx, cy, 6, p.name, k.color});
    }
    // The start last, so nothing hides it.
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.colCount(); ++c)
            if (m.at(r, c) == 'P') {
                const double cx = margin + (c + 0.5) * S, cy = top + (r + 0.5) * S, rad = m.startYaw * M_PI / 180.0;
                const double fx = std::sin(rad), fy = -std::cos(rad);
                const Rgba green = {70, 240, 110, 255};
                pic.disc(cx, cy, 8, green);
                pic.polygon({{cx + fx * 15, cy + fy * 15}, {cx - fy * 6, cy + fx * 6}, {cx + fy * 6, cy - fx * 6}}, green);
                // The label on the side away from where the start faces.
                // First on the side away from where the start faces.
                const int away = std::abs(fx) > std::abs(fy) ? (fx > 0 ? 1 : 0) : (fy > 0 ? 3 : 2);
                // Put at the front, so the start chooses its spot before the other names and they
                // make way for it.
                labels.insert(labels.begin(), {cx, cy, 9, "START", green, away});
            }
    std::vector<std::array<double, 4>> taken;
    for (const Label& l : labels) {
        const double w = PlanPicture::textWidth(l.text, 1), h = 8;
        // The four sides, then a row further out below and above.
        const double spots[8][2] = {{l.x + l.radius + 3, l.y - 4},          {l.x - l.radius - 3 - w, l.y - 4},
                                    {l.x - w / 2, l.y + l.radius + 3},      {l.x - w / 2, l.y - l.radius - 3 - h},
                                    {l.x - w / 2, l.y + l.radius + 15},     {l.x - w / 2, l.y - l.radius - 15 - h},
                                    {l.x + l.radius + 3, l.y + 8},          {l.x - l.radius - 3 - w, l.y - 16}};
        // If all eight spots are taken, the name goes to its first side and overlaps another.
        int pick = l.firstSide;
        for (int k = 0; k < 8; ++k) {
            // The first four tries go round the near sides from the wished one, so 3 gives 3, 0,
            // 1, 2. The four further spots then follow in the order listed.
            const int side = k < 4 ? (l.firstSide + k) % 4 : k;
            const double x0 = spots[side][0] - 2, y0 = spots[side][1] - 2, x1 = x0 + w + 3, y1 = y0 + h + 3;
            // Boxes overlap when they do so on both axes; the strict comparisons let two names
            // touch edge to edge.
            const bool clear = std::none_of(taken.begin(), taken.end(), [&](const std::array<double, 4>& t) {
                return x0 < t[2] && t[0] < x1 && y0 < t[3] && t[1] < y1;
            });
            if (clear) {
                pick = side;
                break;
            }
        }
        const double x = spots[pick][0], y = spots[pick][1];
        // Has to be the same box as the one tested above: 2 px of border on the left and top, 1 px
        // on the right and bottom.
        taken.push_back({x - 2, y - 2, x + w + 1, y + h + 1});
        pic.label(x, y, l.text, 1, l.color, plate);
    }

    // Title and legend.
    const std::string title = m.name + "   " + std::to_string(m.colCount()) + " x " + std::to_string(m.rowCount()) + " cells of 5 m, north up";
    pic.text(margin, 14, title, 2, white);
    double lx = margin + planW + margin, ly = top;
    // Hands the swatch the middle of its little picture, writes the text beside it and moves ly on
    // by a row, so the order of the calls is the order of the legend.
    auto legend = [&](const std::string& text, auto drawSwatch) {
        drawSwatch(lx + 8, ly + 5);
        pic.text(lx + 22, ly + 1, text, 1, {210, 214, 225, 255});
        ly += 18;
    };
    pic.text(lx, ly, "Rooms", 2, white);
    ly += 20;
    legend("wall", [&](double x, double y) { pic.rect(x - 6, y - 6, x + 6, y + 6, wall); pic.frame(x - 6, y - 6, x + 6, y + 6, 1, {150, 156, 175, 255}); });
    for (auto& [letter, look] : m.rooms) {
        const Rgba col = tint(look.light, letter == '.' ? 0.75 : 0.62);
        legend(std::string(letter == '.' ? "corridor" : std::string("room ") + letter) + "  " + look.material,
               [&](double x, double y) { pic.rect(x - 6, y - 6, x + 6, y + 6, col); });
    }
    ly += 8;
    pic.text(lx, ly, "Marks", 2, white);
    ly += 20;
    legend("player start, facing", [&](double x, double y) { pic.disc(x, y, 6, {70, 240, 110, 255}); });
    legend("end area", [&](double x, double y) { pic.rect(x - 6, y - 6, x + 6, y + 6, {60, 230, 90, 150}); pic.frame(x - 6, y - 6, x + 6, y + 6, 2, {60, 230, 90, 255}); });
    legend("drone start", [&](double x, double y) { pic.polygon({{x, y - 6}, {x + 6, y}, {x, y + 6}, {x - 6, y}}, {80, 230, 255, 255}); });
    legend("revive point of checkpoint N", [&](double x, double y) { pic.ring(x, y, 6, 2.5, {255, 160, 60, 255}); });
    legend("toy sign", [&](double x, double y) { pic.rect(x - 6, y - 4, x + 6, y + 4, {255, 224, 112, 255}); });
    legend("corridor lamp", [&](double x, double y) { pic.disc(x, y, 3, {255, 245, 200, 255}); });
    legend("intro doorway", [&](double x, double y) { pic.frame(x - 6, y - 6, x + 6, y + 6, 2, white); });
    ly += 8;
    pic.text(lx, ly, "Placed", 2, white);
    ly += 20;
    for (const Kind& k : kKinds) {
        int count = 0;
        for (const PlacedEntry& p : m.placed) count += &kindOf(p) == &k;
        legend(std::string(k.legend) + (count == 1 ? "" : "s") + ": " + std::to_string(count), [&](double x, double y) {
            pic.disc(x, y, 5, k.color);
        });
    }
    legend("route through its points", [&](double x, double y) { pic.line(x - 7, y + 3, x + 7, y - 3, 2, kKinds[2].color); });

    std::string error;
    fs::create_directories(file.parent_path());
    if (!pic.save(file.string(), error)) throw SourceError(file.string() + ": " + error);
    std::printf("wrote %s\n", file.string().c_str());
}

// ---- the chapter card's picture --------------------------------------------------------

// The map as a small model seen from above and the south-east: floors lit by
// the map's own lamps, half-height walls so every room shows, the end area
// glowing and the start marked. Made for the home screen's chapter card.
void drawChapterPicture(const Map& m, const J& built, const fs::path& file) {
    constexpr int W = 472, H = 256, corner = 26;
    // The part of the plan that is not solid wall, with one wall cell round it.
    int r0 = m.rowCount(), r1 = -1, c0 = m.colCount(), c1 = -1;
    // The bounds start inside out, so the first open cell sets all four of them. readPlan has made
    // sure there is one, the player start.
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.colCount(); ++c)
            if (m.at(r, c) != '#') r0 = std::min(r0, r), r1 = std::max(r1, r), c0 = std::min(c0, c), c1 = std::max(c1, c);
    // Held inside the plan, for floors that reach its rim and have no wall cell beyond them.
    r0 = std::max(0, r0 - 1), c0 = std::max(0, c0 - 1), r1 = std::min(m.rowCount() - 1, r1 + 1), c1 = std::min(m.colCount() - 1, c1 + 1);
    const int rows = r1 - r0 + 1, cols = c1 - c0 + 1;
    // Cell (c, r) of that part has its top corner at ((c - r) * a, (c + r) * a / 2).
    const double wallH = 0.9;  // in units of a
    // Takes the tighter of two fits, as the model is (cols + rows) * a wide and half that high
    // plus the wall. For 12 columns and 10 rows, 448 / 22 = 20.4 and 236 / 11.9 = 19.8, so the
    // height decides and a is 19.8.
    const double a = std::min((W - 24.0) / (cols + rows), (H - 20.0) / ((cols + rows) / 2.0 + wallH));
    // The model reaches from -rows * a on the left to cols * a on the right, so half the
    // difference is taken off to centre it. Walls stand up above the first cell's corner, so their
    // height is added to oy.
    const double ox = W / 2.0 - (cols - rows) * a / 2, oy = (H - ((cols + rows) * a / 2 + wallH * a)) / 2 + wallH * a;
    auto sx = [&](double c, double r) { return ox + (c - r) * a; };
    auto sy = [&](double c, double r) { return oy + (c + r) * a / 2; };

    PlanPicture pic(W, H, rgbaOf("#0c1020"));
    // A soft vertical gradient behind the model.
    for (int y = 0; y < H; ++y) {
        const double t = static_cast<double>(y) / H;
        pic.rect(0, y, W, y + 1, {static_cast<uint8_t>(22 + 18 * t), static_cast<uint8_t>(27 + 22 * t), static_cast<uint8_t>(52 + 30 * t), 255});
    }

    // The lamps, in map-local metres, for the floor's light.
    struct Lamp {
        double x, z, r, g, b, intensity, range;
    };
    std::vector<Lamp> lamps;
    for (const J& group : built["children"])
        if (group["name"] == "Lights")
            for (const J& l : group["children"]) {
                const J& light = l["components"][0];
                lamps.push_back({l["position"][0].get<double>(), l["position"][2].get<double>(), light["color"][0].get<double>(),
                                 light["color"][1].get<double>(), light["color"][2].get<double>(), light["intensity"].get<double>(),
                                 light["range"].get<double>()});
            }
    auto lit = [&](const J& base, double x, double z, double shade) {
        double lr = 0.42, lg = 0.42, lb = 0.48;  // ambient
        for (const Lamp& l : lamps) {
            // The distance as a share of the range; the light falls with the square of what is
            // left of it and ends at the range. A lamp of intensity 1.6 adds 0.88 right beneath it
            // and 0.22 at half its range, times its colour.
            const double d = std::hypot(x - l.x, z - l.z) / l.range;
            if (d >= 1) continue;
            const double k = l.intensity * 0.55 * (1 - d) * (1 - d);
            lr += l.r * k, lg += l.g * k, lb += l.b * k;
        }
        auto ch = [&](size_t i, double light) {
            // Several lamps can add up to more than 1, so the result is clamped before it becomes
            // a byte.
            return static_cast<uint8_t>(std::clamp(base[i].get<double>() * 0.8 * light * shade * 255.0, 0.0, 255.0));
        };
        return Rgba{ch(0, lr), ch(1, lg), ch(2, lb), 255};
    };

    // Painter's order: the far (north-west) cells first.
    for (int sum = 0; sum <= rows + cols - 2; ++sum)
        for (int r = 0; r < rows; ++r) {
            // Cells with the same c + r lie side by side on the picture, and a higher sum is
            // nearer the viewer. Sum 2 covers (c, r) = (2, 0), (1, 1) and (0, 2).
            const int c = sum - r;
            if (c < 0 || c >= cols) continue;
            const int pr = r0 + r, pc = c0 + c;
            const char f = m.floor(pr, pc);
            const double x = m.x(pc), z = m.z(pr);
            // lift is in pixels: 0 for a floor, the wall's height for its top.
            auto diamond = [&](double lift) {
                return std::vector<std::pair<double, double>>{{sx(c, r), sy(c, r) - lift},
                                                              {sx(c + 1, r), sy(c + 1, r) - lift},
                                                              {sx(c + 1, r + 1), sy(c + 1, r + 1) - lift},
                                                              {sx(c, r + 1), sy(c, r + 1) - lift}};
            };
            if (f != '#') {
                // Every second cell is a tenth darker, which lets the grid show.
                const bool odd = (pr + pc) % 2;
                pic.polygon(diamond(0), lit(m.rooms.at(f).light, x, z, odd ? 0.9 : 1.0));
                const char ch = m.at(pr, pc);
                const double cx = sx(c + 0.5, r + 0.5), cy = sy(c + 0.5, r + 0.5);
                if (ch == 'E') {
                    auto d = diamond(0);
                    // Pulls the corners in to 80% of their distance from the cell's centre, so
                    // neighbouring end cells stay apart.
                    for (auto& p : d) p = {cx + (p.first - cx) * 0.8, cy + (p.second - cy) * 0.8};
                    pic.polygon(d, {70, 255, 110, 210});
                } else if (ch == 'P') {
                    pic.disc(cx, cy - a * 0.35, a * 0.28, {255, 255, 255, 255});
                    pic.disc(cx, cy - a * 0.35, a * 0.2, {60, 200, 255, 255});
                }
                continue;
            }
            // Only walls that face a floor are built; the rest is the night around.
            bool faces = false;
            // The same look round as in buildMap, but for one cell at a time, so a thick wall
            // shows just its cells next to a floor.
            for (int dr = -1; dr <= 1 && !faces; ++dr)
                for (int dc = -1; dc <= 1 && !faces; ++dc) faces = m.at(pr + dr, pc + dc) != '#';
            if (!faces) continue;
            // Two sides and the top are enough, as the other two sides face away from the viewer
            // and lie behind the block.
            const double h = wallH * a;
            // South-west face (toward +row) and south-east face (toward +col), then the top.
            pic.polygon({{sx(c, r + 1), sy(c, r + 1) - h}, {sx(c + 1, r + 1), sy(c + 1, r + 1) - h},
                         {sx(c + 1, r + 1), sy(c + 1, r + 1)}, {sx(c, r + 1), sy(c, r + 1)}},
                        {120, 126, 146, 255});
            pic.polygon({{sx(c + 1, r), sy(c + 1, r) - h}, {sx(c + 1, r + 1), sy(c + 1, r + 1) - h},
                         {sx(c + 1, r + 1), sy(c + 1, r + 1)}, {sx(c + 1, r), sy(c + 1, r)}},
                        {88, 93, 110, 255});
            pic.polygon(diamond(h), {176, 182, 200, 255});
        }
    // Has to come after the drawing, which would otherwise paint over the corners.
    pic.roundCorners(corner);
    std::string error;
    fs::create_directories(file.parent_path());
    if (!pic.save(file.string(), error)) throw SourceError(file.string() + ": " + error);
    std::printf("wrote %s\n", file.string().c_str());
}

// ---- checking what was written ---------------------------------------------------------

// Builds a written map template with the game's own components, as the game
// loads it, so a wrong class, field or reference inside a placed entry is
// found now. A fault inside a placed entry is shown at its place in the
// placement file; anything else as the loader reports it.
void checkLoads(const Map& m, const fs::path& assets) {
    // The world as the program sets it up, without a window or a sound device.
    eng::World world;
    world.assets().setDataDir(assets.string());
    eng::installPhysics(world);
    eng::registerRenderAssets(world.assets());
    eng::installAudio(world);
    eng::installUi(world);
    eng::SceneLoader loader(assets.string());
    // This is the file main has just written, so it has to be on disk under the data folder before
    // this function runs.
    const std::string path = "templates/" + m.name + ".json";
    std::string error;
    if (loader.buildTemplate(world, eng::TemplateRef{path}, error)) return;
    const std::string generated = (assets / path).string() + ":";
    // Expects the loader's message as "FILE:LINE: at /children/N...: message". If that wording
    // changes, the search fails and the fault is shown in the loader's own words by the last line.
    const size_t at = error.find(": at /children/");
    if (error.rfind(generated, 0) == 0 && at != std::string::npos) {
        // 15 is the length of ": at /children/", so start is the first digit of the child's
        // number.
        const size_t start = at + 15, end = error.find_first_not_of("0123456789", start);
        const size_t child = std::stoul(error.substr(start, end - start));
        const size_t colon = error.find(": ", end);
        // With three built groups in front, child 5 is placed entry 5 - 3 = 2. A lower number
        // means an object the generator made itself, which has no place in a placement file.
        if (child >= kBuiltNames.size() && child - kBuiltNames.size() < m.origins.size() && colon != std::string::npos) {
            const auto [file, index] = m.origins[child - kBuiltNames.size()];
            std::string rest = error.substr(end, colon - end);
            const std::string message = error.substr(colon + 2);
            // A position made from a cell is the cell's fault.
            const J& written = m.placeFiles[file].json["objects"][index];
            // With no position written, a pointer to one would lead nowhere in the designer's
            // file. Where an offset was written beside the cell, the position stays the place
            // named.
            if (rest.rfind("/position", 0) == 0 && written.contains("cell") && !written.contains("position")) rest = "/cell";
            // Keeps the rest of the pointer: for the third entry of a first placement file,
            // /children/5/components/0/mesh becomes /objects/2/components/0/mesh.
            throw SourceError(m.placeFiles[file].at("/objects/" + std::to_string(index) + rest, message));
        }
    }
    // A field of the map controller that map.json gave.
    const size_t ctl = error.find(": at /components/0/");
    if (error.rfind(generated, 0) == 0 && ctl != std::string::npos) {
        // 19 is the length of ": at /components/0/". Further down, ctl + 18 is the slash before
        // the field, which the new pointer keeps.
        const size_t start = ctl + 19, stop = error.find_first_of("/[.:", start);
        const std::string field = error.substr(start, stop - start);
        const size_t colon = error.find(": ", start);
        // A field that came from the plan is not in map.json's controller, so its fault goes on to
        // the general message.
        if (m.controller.contains(field) && colon != std::string::npos) {
            const Source settings = readJson(m.dir / "map.json");
            throw SourceError(settings.at("/controller" + error.substr(ctl + 18, colon - ctl - 18), error.substr(colon + 2)));
        }
    }
    throw SourceError(error + " (in the map as written from " + m.dir.string() + ")");
}

// ---- writing --------------------------------------------------------------------------

// Indented JSON with short lists of plain values on one line, so a position
// or a colour reads as one.
void writeJson(std::string& out, const J& v, int indent) {
    // The text already stands in the right column when a value begins, so an opening bracket gets
    // no padding. The contents go one level deeper, and the closing bracket returns to this level.
    const std::string pad(static_cast<size_t>(indent + 1) * 2, ' '), close(static_cast<size_t>(indent) * 2, ' ');
    if (v.is_array()) {
        if (v.empty()) {
            out += "[]";
            return;
        }
        // A list holding an array or object is spread over lines, one element to each; otherwise
        // it comes out like [10.0, 0.1, 45.0].
        if (std::none_of(v.begin(), v.end(), [](const J& x) { return x.is_structured(); })) {
            out += "[";
            for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            writeJson(out, v[i], indent + 1);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += close + "]";
    } else if (v.is_object()) {
        if (v.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        size_t i = 0;
        // ordered_json gives the keys back in the order they were set, so the designer's order
        // carries over into the template.
        for (auto& [k, x] : v.items()) {
            // dump() on the key adds its quotes and escapes.
            out += pad + J(k).dump() + ": ";
            writeJson(out, x, indent + 1);
            out += ++i < v.size() ? ",\n" : "\n";
        }
        out += close + "}";
    } else {
        out += v.dump();
    }
}

void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // Binary mode keeps '\n' as it is on Windows too, so the same sources do not give different
    // line ends there.
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out) throw SourceError(p.string() + ": cannot be written");
    std::printf("wrote %s\n", p.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    fs::path assets = "assets", out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // As the last word, --out has no value and falls through to the unknown flag message.
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::printf("usage: mapgen [--out DIR] [ASSETS_DIR]\n"
                        "Builds templates/<MapN>.json and maps/<MapN>/plan.png from ASSETS_DIR/maps/<MapN>/,\n"
                        "written under DIR (default: ASSETS_DIR).\n");
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "mapgen: unknown flag %s (see --help)\n", a.c_str());
            return 2;
        } else {
            // When several folders are given, the last one counts.
            assets = a;
        }
    }
    if (out.empty()) out = assets;
    eng::Log::setEchoLevel(eng::LogLevel::Error);
    const fs::path mapsDir = assets / "maps";
    if (!fs::is_directory(mapsDir)) {
        std::fprintf(stderr, "mapgen: %s: no such folder\n", mapsDir.string().c_str());
        return 2;
    }
    std::vector<fs::path> dirs;
    for (auto& e : fs::directory_iterator(mapsDir))
        if (e.is_directory()) dirs.push_back(e.path());
    // Sorted, so the maps are built and reported in the same order from run to run.
    std::sort(dirs.begin(), dirs.end());
    TemplateShelf shelf{assets, {}};
    try {
        // The first fault ends the run. Maps earlier in the order have been written by then, and
        // so has the faulty one when the fault comes from checkLoads.
        for (const fs::path& d : dirs) {
            Map m;
            m.name = d.filename().string();
            m.dir = d;
            readSettings(m);
            readPlan(m);
            readPlacements(m, assets);
            const J built = buildMap(m);
            std::string text;
            writeJson(text, built, 0);
            writeFile(out / "templates" / (m.name + ".json"), text + "\n");
            drawPlan(m, built, shelf, out / "maps" / m.name / "plan.png");
            if (!m.chapterPicture.empty()) drawChapterPicture(m, built, out / "textures" / (m.chapterPicture + ".png"));
            // Templates the entries name are found beside the output only
            // when it is the data folder itself.
            std::error_code ec;
            // Compares the folders and not their spelling, so "assets" and "./assets" are the
            // same. The form taking ec gives false on a failure instead of throwing.
            if (fs::equivalent(out, assets, ec)) checkLoads(m, assets);
        }
    } catch (const SourceError& e) {
        std::fprintf(stderr, "mapgen: %s\n", e.what());
        // 1 stands for a fault in reading, checking or writing a map, 2 for a wrong call, such as
        // an unknown flag or a folder without maps.
        return 1;
    }
    return 0;
}
