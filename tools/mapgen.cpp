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

#include "platform/scene/SceneLoader.h"

using J = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

constexpr double kCell = 5;  // metres per plan cell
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
    std::string where(const std::string& pointer) const {
        return path + ":" + std::to_string(eng::jsonLineOf(text, pointer)) + ": at " + (pointer.empty() ? "/" : pointer);
    }
    std::string at(const std::string& pointer, const std::string& message) const { return where(pointer) + ": " + message; }
    [[noreturn]] void fail(const std::string& pointer, const std::string& message) const {
        throw SourceError(at(pointer, message));
    }
};

std::string readText(const fs::path& p) {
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
        if (size_t b = what.find("] "); b != std::string::npos) what = what.substr(b + 2);
        throw SourceError(s.path + ":" + std::to_string(line) + ": malformed JSON: " + what);
    }
    return s;
}

bool isMarker(char c) { return c == 'P' || c == 'D' || c == 'T' || c == 'L' || c == 'E' || c == 'I' || (c >= '0' && c <= '9'); }

J vec(double x, double y, double z) { return J::array({x, y, z}); }

// Rounded to a millimetre, so sums of cells and halves print as written.
double round3(double v) { return std::round(v * 1000.0) / 1000.0 + 0.0; }

J object(const std::string& name) {
    J o;
    o["name"] = name;
    return o;
}

J box(const std::string& name, double cx, double cy, double cz, double sx, double sy, double sz, const std::string& material,
      bool solid) {
    J o = object(name);
    o["position"] = vec(round3(cx), round3(cy), round3(cz));
    o["scale"] = vec(round3(sx), round3(sy), round3(sz));
    J comps = J::array();
    comps.push_back({{"class", "MeshRenderer"}, {"mesh", "Box"}, {"materials", J::array({material})}});
    if (solid) comps.push_back({{"class", "BoxCollider"}});
    o["components"] = comps;
    return o;
}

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
    bool hasPosition = false;
    double x = 0, z = 0, yaw = 0;
    J entry;
};

struct RoomLook {
    std::string material;
    J light;  // [r, g, b]
};

struct Map {
    std::string name;
    fs::path dir;
    std::string planPath;
    std::vector<std::string> rows;
    double startYaw = 0;
    int toysMax = 0;
    std::map<char, RoomLook> rooms;
    std::map<char, char> markerFloors;
    J controller = J::object();
    J navigation;  // fields of the root's NavMeshSurface; null: the map has none
    std::vector<PlacedEntry> placed;
    std::vector<Source> placeFiles;
    std::vector<J> entries;  // as copied into the template, in order

    int rowCount() const { return static_cast<int>(rows.size()); }
    int colCount() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    char at(int r, int c) const {
        if (r < 0 || r >= rowCount() || c < 0 || c >= colCount()) return '#';
        return rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    double x(int c) const { return c * kCell; }
    double z(int r) const { return (rowCount() - 1 - r) * kCell; }
    // The floor kind of a cell: a marker takes the room around it, or the
    // floor map.json gives it.
    char floor(int r, int c) const {
        const char ch = at(r, c);
        if (ch == '#') return '#';
        if (!isMarker(ch)) return ch;
        if (auto it = markerFloors.find(ch); it != markerFloors.end()) return it->second;
        std::map<char, int> votes;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const char n = at(r + dr, c + dc);
                if (n != '#' && !isMarker(n)) ++votes[n];
            }
        char best = '.';
        int most = 0;
        for (auto& [k, v] : votes)
            if (v > most) best = k, most = v;
        return best;
    }
};

void readPlan(Map& m) {
    const fs::path p = m.dir / "plan.txt";
    m.planPath = p.string();
    std::istringstream in(readText(p));
    std::string line;
    int lineNo = 0;
    std::vector<int> blank;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            blank.push_back(lineNo);
            continue;
        }
        if (!blank.empty()) throw SourceError(m.planPath + ":" + std::to_string(blank[0]) + ": empty row inside the plan");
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
        if (unique == 'P' && found == 0) throw SourceError(m.planPath + ": no player start 'P'");
    }
}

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
                if (letter.size() != 1 || letter[0] == '#' || isMarker(letter[0])) s.fail(lat, "a room is one plan character, not a wall or marker");
                if (!look.is_object() || !look.contains("material") || !look["material"].is_string())
                    s.fail(lat, "a room is {\"material\": NAME, \"light\": [r, g, b]}");
                for (auto& [k, v] : look.items())
                    if (k != "material" && k != "light") s.fail(lat + "/" + k, "unknown key");
                const J light = look.value("light", J::array({1, 1, 1}));
                if (!light.is_array() || light.size() != 3 || !std::all_of(light.begin(), light.end(), [](const J& v) { return v.is_number(); }))
                    s.fail(lat + "/light", "a colour [r, g, b]");
                m.rooms[letter[0]] = {look["material"].get<std::string>(), light};
            }
        } else if (key == "markerFloors") {
            if (!value.is_object()) s.fail(at, "an object of marker: floor letter");
            for (auto& [marker, floor] : value.items())
                if (marker.size() != 1 || !isMarker(marker[0]) || !floor.is_string() || floor.get<std::string>().size() != 1)
                    s.fail(at + "/" + marker, "a marker character with the floor letter it stands on");
                else
                    m.markerFloors[marker[0]] = floor.get<std::string>()[0];
        } else if (key == "controller") {
            if (!value.is_object()) s.fail(at, "the map controller's fields, as an object");
            m.controller = value;
        } else if (key == "navigation") {
            if (!value.is_object()) s.fail(at, "the navigation surface's fields, as an object");
            m.navigation = value;
        } else {
            s.fail(at, "unknown key (known: startYaw, toysMax, rooms, markerFloors, controller, navigation)");
        }
    }
    for (auto& [marker, floor] : m.markerFloors)
        if (!m.rooms.count(floor)) s.fail("/markerFloors/" + std::string(1, marker), "no room '" + std::string(1, floor) + "' in /rooms");
}

// The names the generator itself gives the root's children.
const std::set<std::string> kBuiltNames = {"Geometry", "Lights", "Anchors"};

void readPlacements(Map& m) {
    const fs::path dir = m.dir / "place";
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    struct First {
        size_t file;
        std::string pointer;
    };
    std::map<std::string, First> seen;
    for (const fs::path& f : files) {
        m.placeFiles.push_back(readJson(f));
        const size_t fileIndex = m.placeFiles.size() - 1;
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
            if (name.find('/') != std::string::npos) s.fail(at + "/name", "a name holds no '/'");
            if (kBuiltNames.count(name)) s.fail(at + "/name", "\"" + name + "\" is a name the generator gives its own objects");
            if (auto it = seen.find(name); it != seen.end())
                s.fail(at + "/name", "duplicate name \"" + name + "\" (first at " + m.placeFiles[it->second.file].where(it->second.pointer) + ")");
            seen[name] = {fileIndex, at + "/name"};

            PlacedEntry placed;
            placed.name = name;
            placed.templ = e.value("template", std::string());
            if (e.contains("cell")) {
                const J& cell = e["cell"];
                if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() || !cell[1].is_number_integer())
                    s.fail(at + "/cell", "a cell is [col, row] in whole numbers");
                const long long col = cell[0].get<long long>(), row = cell[1].get<long long>();
                if (col < 0 || row < 0 || col >= m.colCount() || row >= m.rowCount())
                    s.fail(at + "/cell", "cell [" + std::to_string(col) + ", " + std::to_string(row) + "] is outside the plan (" +
                                             std::to_string(m.colCount()) + " columns, " + std::to_string(m.rowCount()) + " rows)");
                double off[3] = {0, 0, 0};
                if (e.contains("position")) {
                    const J& p = e["position"];
                    if (!p.is_array() || p.size() != 3 || !std::all_of(p.begin(), p.end(), [](const J& v) { return v.is_number(); }))
                        s.fail(at + "/position", "with a cell, the position is an offset [x, y, z] from its centre");
                    for (int k = 0; k < 3; ++k) off[k] = p[static_cast<size_t>(k)].get<double>();
                }
                J out;
                // The position takes the cell's place among the keys, so the
                // copy reads in the order the designer wrote it.
                for (auto& [k, v] : e.items()) {
                    if (k == "position") continue;
                    if (k == "cell")
                        out["position"] = vec(round3(m.x(static_cast<int>(col)) + off[0]), off[1], round3(m.z(static_cast<int>(row)) + off[2]));
                    else
                        out[k] = v;
                }
                e = std::move(out);
            }
            if (e.contains("position") && e["position"].is_array() && e["position"].size() == 3 &&
                std::all_of(e["position"].begin(), e["position"].end(), [](const J& v) { return v.is_number(); })) {
                placed.hasPosition = true;
                placed.x = e["position"][0].get<double>();
                placed.z = e["position"][2].get<double>();
            }
            if (e.contains("rotation") && e["rotation"].is_array() && e["rotation"].size() >= 2 && e["rotation"][1].is_number())
                placed.yaw = e["rotation"][1].get<double>();
            placed.entry = e;
            m.placed.push_back(std::move(placed));
            m.entries.push_back(std::move(e));
        }
    }
}

// ---- building the template ----------------------------------------------------------

struct Rect {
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
            if ((k == '#') != walls) continue;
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

J buildMap(const Map& g) {
    J root = object(g.name);
    J gch = J::array(), lch = J::array(), ach = J::array();

    // Walls, skipping those wholly surrounded by walls: nobody sees them.
    int n = 0;
    for (const Rect& rc : merge(g, true)) {
        bool seen = false;
        for (int r = rc.r - 1; r <= rc.r + rc.h && !seen; ++r)
            for (int c = rc.c - 1; c <= rc.c + rc.w && !seen; ++c) seen = g.at(r, c) != '#';
        if (!seen) continue;
        const double cx = g.x(rc.c) + (rc.w - 1) * kCell / 2, cz = g.z(rc.r) - (rc.h - 1) * kCell / 2;
        gch.push_back(box("Wall" + std::to_string(n++), cx, kWall / 2, cz, rc.w * kCell, kWall, rc.h * kCell, "Wall", true));
    }
    // Floors, coloured per room, with a lamp over every room and guide strips
    // down the corridors.
    n = 0;
    int lamp = 0;
    for (const Rect& rc : merge(g, false)) {
        const RoomLook& look = g.rooms.at(rc.kind);
        const double cx = g.x(rc.c) + (rc.w - 1) * kCell / 2, cz = g.z(rc.r) - (rc.h - 1) * kCell / 2;
        gch.push_back(box("Floor" + std::to_string(n), cx, -0.25, cz, rc.w * kCell, 0.5, rc.h * kCell, look.material, true));
        gch.push_back(box("Ceiling" + std::to_string(n), cx, kWall + 0.25, cz, rc.w * kCell, 0.5, rc.h * kCell, "Ceiling", false));
        if (rc.kind == '.') {
            const bool alongX = rc.w >= rc.h;
            gch.push_back(box("Guide" + std::to_string(n), cx, 0.02, cz, alongX ? rc.w * kCell - 1 : 0.35, 0.04,
                              alongX ? 0.35 : rc.h * kCell - 1, "GuideStrip", false));
        } else if (rc.w * rc.h >= 4) {
            lch.push_back(pointLight("RoomLight" + std::to_string(lamp), cx, kWall - 1.2, cz, look.light, 1.6,
                                     std::max(rc.w, rc.h) * kCell * 0.9));
            gch.push_back(box("Lamp" + std::to_string(lamp), cx, kWall - 0.05, cz, 2.5, 0.1, 2.5, "LampPanel", false));
            ++lamp;
        }
        ++n;
    }

    // Anchors, from the plan's markers.
    double spawnX = 0, spawnZ = 0;
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c)
            if (g.at(r, c) == 'P') spawnX = g.x(c), spawnZ = g.z(r);
    std::map<int, std::vector<std::string>> checkpoints;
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
                const std::string name = "SpawnAgain" + std::to_string(k) + "_" + std::to_string(checkpoints[k].size());
                J o = object(name);
                o["position"] = vec(x, 0.1, z);
                ach.push_back(o);
                checkpoints[k].push_back("Anchors/" + name);
                // Neighbouring free cells give the checkpoint its other points.
                const int dirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
                for (auto& d : dirs) {
                    if (checkpoints[k].size() >= 3) break;
                    const char nch = g.at(r + d[0], c + d[1]);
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
    for (auto [r, c] : ends)
        gch.push_back(box("EndMark" + std::to_string(e++), g.x(c), 0.02, g.z(r), kCell - 0.6, 0.04, kCell - 0.6, "EndMark", false));
    J endPoint = object("EndPlayer");
    if (!ends.empty()) endPoint["position"] = vec(g.x(ends[0].second), 0.1, g.z(ends[0].first));
    ach.push_back(endPoint);
    // Empty holders for what later arrives on every map.
    for (const char* holder : {"Items", "Doors", "Monsters", "Zones", "End"}) ach.push_back(object(holder));

    J map = {{"class", "MapController"},
             {"spawnPlayer", "Anchors/SpawnPlayer"},
             {"posDrone", drone},
             {"endPlayer", "Anchors/EndPlayer"},
             {"toysMax", g.toysMax},
             {"toys", sign},
             {"pointSpawnDrone", drone.is_null() ? J::array() : J::array({drone})}};
    J again = J::array();
    for (auto& [k, points] : checkpoints) again.push_back({{"pointSpawn", points}});
    map["spawnAgains"] = again;
    for (auto& [k, v] : g.controller.items()) {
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
    J children = J::array({geometry, lights, anchors});
    for (const J& entry : g.entries) children.push_back(entry);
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

// ---- writing --------------------------------------------------------------------------

// Indented JSON with short lists of plain values on one line, so a position
// or a colour reads as one.
void writeJson(std::string& out, const J& v, int indent) {
    const std::string pad(static_cast<size_t>(indent + 1) * 2, ' '), close(static_cast<size_t>(indent) * 2, ' ');
    if (v.is_array()) {
        if (v.empty()) {
            out += "[]";
            return;
        }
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
        for (auto& [k, x] : v.items()) {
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
            assets = a;
        }
    }
    if (out.empty()) out = assets;
    const fs::path mapsDir = assets / "maps";
    if (!fs::is_directory(mapsDir)) {
        std::fprintf(stderr, "mapgen: %s: no such folder\n", mapsDir.string().c_str());
        return 2;
    }
    std::vector<fs::path> dirs;
    for (auto& e : fs::directory_iterator(mapsDir))
        if (e.is_directory()) dirs.push_back(e.path());
    std::sort(dirs.begin(), dirs.end());
    try {
        for (const fs::path& d : dirs) {
            Map m;
            m.name = d.filename().string();
            m.dir = d;
            readSettings(m);
            readPlan(m);
            readPlacements(m);
            std::string text;
            writeJson(text, buildMap(m), 0);
            writeFile(out / "templates" / (m.name + ".json"), text + "\n");
        }
    } catch (const SourceError& e) {
        std::fprintf(stderr, "mapgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
