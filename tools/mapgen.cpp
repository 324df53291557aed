// Writes the game's designer data under the assets folder: the three map
// templates from their floor plans below, the player and drone templates,
// the loading and game scenes, and the materials, textures and sprites they
// use. The output is plain JSON meant to be read and reviewed; run
//   mapgen [ASSETS_DIR]
// after changing a plan and commit what it writes.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using J = nlohmann::ordered_json;

namespace {

// ---- floor plans ----------------------------------------------------------------
// One character per cell, north (+Z) at the top, east (+X) to the right.
//   #  wall            .  corridor        a..h  room floors (each its own colour)
//   P  player start    D  drone start     0..3  revive points of checkpoint N
//   T  toy sign        L  corridor lamp   I     intro doorway (see introYaw)
//   E  the map's end area, kept free for the end sequence
// Markers stand on the floor of the room around them.

constexpr float kCell = 5;      // metres per cell
constexpr float kWall = 7;      // wall height
const char* const kChapterColors[3] = {"#ff9e4d", "#73d98c", "#7399ff"};  // the chapters' pictures on the home screen

struct Plan {
    const char* name;
    std::vector<std::string> rows;
    float startYaw;  // where the player looks at the start
    int toysMax;
    // The intro rig is laid out as if its doors faced south, out of a closet
    // north of the doorway; this yaw turns it to the doorway's real wall
    // (0: closet to the north, 90: to the east), and introSide says on which
    // hand of the figures' way out the start room is widest (+1 the rig's +X),
    // which is where the wide shot stands.
    float introYaw = 0;
    int introSide = 1;
};

const Plan kMaps[] = {
    {"Map1",
     {
         "######################",
         "####eee###############",
         "####eee###############",
         "#####I################",
         "##aaaaaaa#bbbbbbbbbb##",
         "##aaaaaaa#bbbbbbbbbb##",
         "##aa0aPaa.bbbbbbbb1b##",
         "##aaaaaaa#bbbbbbbbbb##",
         "##aaaaTaa#bbbb1bbbbb##",
         "####L#####bbbbbbbbbb##",
         "####.#########.#######",
         "####.#########L#######",
         "##cccccccc####.#######",
         "##c0cccccc####.#######",
         "##cccccccc....ffffff##",
         "##cccDcccc####ff2fff##",
         "##cccccccc####ffffff##",
         "######.#######ffEEff##",
         "######L#######ff2fff##",
         "######......L.ffffff##",
         "######################",
     },
     -180, 5},
    {"Map2",
     {
         "########################",
         "#gggggggg#######hhhhhhh#",
         "#gggggggg#######hhhhhhh#",
         "#ggg2gggg.....L.hhh1hhh#",
         "#ggggEEgg#######hhhhhhh#",
         "#gggg2ggg#######hhh1hhh#",
         "#####.######eee#hhhhhhh#",
         "#####L######eee####.####",
         "#####.#######I#####L####",
         "#####.###aaaaaaaa##.####",
         "#####....aaaaaaaa...####",
         "#########aa0aaaPa#######",
         "#########aaaaDaaa#######",
         "#########aaaaaaTa#######",
         "#########aaa0aaaa#######",
         "########################",
     },
     -90, 8},
    {"Map3",
     {
         "########################",
         "#cccccccc####dddddddddd#",
         "#cccccccc####dddddddddd#",
         "#cPcccc0c....dd1ddddddd#",
         "#ccTccccc####dddddd1ddd#",
         "#cccDcccc#ee#dddddddddd#",
         "#cccc0cccIee#dddddddddd#",
         "#####.###############.##",
         "#####L###############L##",
         "#####.###############.##",
         "#bbbbbbbb#####eeeeeeeee#",
         "#bbbbbbbb.....eeeeeeeee#",
         "#bb2bbbbb##L##eeeEEEeee#",
         "#bbbbb2bb#####eeeeeeeee#",
         "########################",
     },
     90, 10, 90, -1},
};

// Floor colour per room letter, and the tint of its lamp.
struct RoomLook {
    const char* material;
    float r, g, b;
};
const std::map<char, RoomLook> kRooms = {
    {'.', {"FloorCorridor", 0.45f, 0.48f, 0.55f}}, {'a', {"FloorOrange", 1.0f, 0.62f, 0.3f}},
    {'b', {"FloorGreen", 0.45f, 0.95f, 0.5f}},     {'c', {"FloorBlue", 0.45f, 0.65f, 1.0f}},
    {'d', {"FloorPurple", 0.8f, 0.5f, 1.0f}},      {'e', {"FloorTeal", 0.4f, 0.95f, 0.9f}},
    {'f', {"FloorRed", 1.0f, 0.45f, 0.45f}},       {'g', {"FloorYellow", 1.0f, 0.9f, 0.4f}},
    {'h', {"FloorPink", 1.0f, 0.55f, 0.8f}},
};

bool isMarker(char c) { return c == 'P' || c == 'D' || c == 'T' || c == 'L' || c == 'E' || c == 'I' || (c >= '0' && c <= '9'); }

J vec(float x, float y, float z) { return J::array({x, y, z}); }

float round3(float v) { return std::round(v * 1000.0f) / 1000.0f; }

J object(const std::string& name) {
    J o;
    o["name"] = name;
    return o;
}

J box(const std::string& name, float cx, float cy, float cz, float sx, float sy, float sz, const std::string& material,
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

J pointLight(const std::string& name, float x, float y, float z, float r, float g, float b, float intensity,
             float range) {
    J o = object(name);
    o["position"] = vec(round3(x), y, round3(z));
    o["components"] = J::array({{{"class", "Light"},
                                 {"type", "Point"},
                                 {"color", J::array({r, g, b})},
                                 {"intensity", intensity},
                                 {"range", range}}});
    return o;
}

// Euler angles (pitch, yaw, 0) that look from `from` toward `to`.
J lookAngles(float fx, float fy, float fz, float tx, float ty, float tz) {
    const float dx = tx - fx, dy = ty - fy, dz = tz - fz;
    const float yaw = std::atan2(dx, dz) * 180.0f / 3.14159265f;
    const float pitch = std::atan2(-dy, std::sqrt(dx * dx + dz * dz)) * 180.0f / 3.14159265f;
    return vec(round3(pitch), round3(yaw), 0);
}

// One cell's step from the intro doorway into its closet: the rig's +Z turned
// by its yaw, in plan rows (north is up) or columns.
int closetStep(float yaw, bool column) {
    const float rad = yaw * 3.14159265f / 180.0f;
    return column ? static_cast<int>(std::lround(std::sin(rad))) : -static_cast<int>(std::lround(std::cos(rad)));
}

struct Grid {
    const Plan& plan;
    int rows() const { return static_cast<int>(plan.rows.size()); }
    int cols() const { return static_cast<int>(plan.rows[0].size()); }
    char at(int r, int c) const {
        if (r < 0 || r >= rows() || c < 0 || c >= static_cast<int>(plan.rows[static_cast<size_t>(r)].size())) return '#';
        return plan.rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    float x(int c) const { return c * kCell; }
    float z(int r) const { return (rows() - 1 - r) * kCell; }
    // The floor kind of a cell: markers take the room around them.
    char floor(int r, int c) const {
        char ch = at(r, c);
        if (ch == '#') return '#';
        if (ch == 'I') {
            // The intro doorway is floored like the closet behind its doors.
            const int dr = closetStep(plan.introYaw, false), dc = closetStep(plan.introYaw, true);
            return floor(r + dr, c + dc);
        }
        if (!isMarker(ch)) return ch;
        std::map<char, int> votes;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                char n = at(r + dr, c + dc);
                if (n != '#' && !isMarker(n)) ++votes[n];
            }
        char best = '.';
        int most = 0;
        for (auto& [k, v] : votes)
            if (v > most) best = k, most = v;
        return best;
    }
};

struct Rect {
    int r, c, h, w;
    char kind;
};

// Greedy rectangles of equal cells, so a room is a few boxes, not one per cell.
std::vector<Rect> merge(const Grid& g, bool walls) {
    std::vector<std::vector<bool>> used(static_cast<size_t>(g.rows()), std::vector<bool>(static_cast<size_t>(g.cols())));
    std::vector<Rect> out;
    auto kindAt = [&](int r, int c) { return g.floor(r, c); };
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) {
            if (used[static_cast<size_t>(r)][static_cast<size_t>(c)]) continue;
            char k = kindAt(r, c);
            if ((k == '#') != walls) continue;
            int w = 1;
            while (c + w < g.cols() && !used[static_cast<size_t>(r)][static_cast<size_t>(c + w)] && kindAt(r, c + w) == k) ++w;
            int h = 1;
            for (;;) {
                if (r + h >= g.rows()) break;
                bool ok = true;
                for (int i = 0; i < w && ok; ++i)
                    ok = !used[static_cast<size_t>(r + h)][static_cast<size_t>(c + i)] && kindAt(r + h, c + i) == k;
                if (!ok) break;
                ++h;
            }
            for (int i = 0; i < h; ++i)
                for (int j = 0; j < w; ++j) used[static_cast<size_t>(r + i)][static_cast<size_t>(c + j)] = true;
            out.push_back({r, c, h, w, k});
        }
    return out;
}

// ---- map templates ----------------------------------------------------------------

J buildMap(const Plan& plan, int index, bool physics) {
    Grid g{plan};
    J root = object(plan.name);
    J geometry = object("Geometry");
    J lights = object("Lights");
    J anchors = object("Anchors");
    J gch = J::array(), lch = J::array(), ach = J::array();

    // Walls (skipping those wholly surrounded by walls: nobody sees them).
    int n = 0;
    for (const Rect& rc : merge(g, true)) {
        bool seen = false;
        for (int r = rc.r - 1; r <= rc.r + rc.h && !seen; ++r)
            for (int c = rc.c - 1; c <= rc.c + rc.w && !seen; ++c) seen = g.at(r, c) != '#';
        if (!seen) continue;
        const float cx = g.x(rc.c) + (rc.w - 1) * kCell / 2, cz = g.z(rc.r) - (rc.h - 1) * kCell / 2;
        gch.push_back(box("Wall" + std::to_string(n++), cx, kWall / 2, cz, rc.w * kCell, kWall, rc.h * kCell, "Wall", physics));
    }
    // Floors, coloured per room, with a lamp over every room and guide strips
    // down the corridors.
    n = 0;
    int lamp = 0;
    for (const Rect& rc : merge(g, false)) {
        const RoomLook& look = kRooms.at(rc.kind);
        const float cx = g.x(rc.c) + (rc.w - 1) * kCell / 2, cz = g.z(rc.r) - (rc.h - 1) * kCell / 2;
        gch.push_back(box("Floor" + std::to_string(n), cx, -0.25f, cz, rc.w * kCell, 0.5f, rc.h * kCell, look.material, physics));
        gch.push_back(box("Ceiling" + std::to_string(n), cx, kWall + 0.25f, cz, rc.w * kCell, 0.5f, rc.h * kCell, "Ceiling", false));
        if (rc.kind == '.') {
            const bool alongX = rc.w >= rc.h;
            gch.push_back(box("Guide" + std::to_string(n), cx, 0.02f, cz, alongX ? rc.w * kCell - 1 : 0.35f, 0.04f,
                              alongX ? 0.35f : rc.h * kCell - 1, "GuideStrip", false));
        } else if (rc.w * rc.h >= 4) {
            lch.push_back(pointLight("RoomLight" + std::to_string(lamp), cx, kWall - 1.2f, cz, look.r, look.g, look.b, 1.6f,
                                     std::max(rc.w, rc.h) * kCell * 0.9f));
            gch.push_back(box("Lamp" + std::to_string(lamp), cx, kWall - 0.05f, cz, 2.5f, 0.1f, 2.5f, "LampPanel", false));
            ++lamp;
        }
        ++n;
    }

    // Anchors.
    float spawnX = 0, spawnZ = 0;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c)
            if (g.at(r, c) == 'P') spawnX = g.x(c), spawnZ = g.z(r);
    std::map<int, std::vector<std::string>> checkpoints;
    std::string spawn, drone, sign;
    std::vector<std::string> ends;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) {
            const char ch = g.at(r, c);
            const float x = g.x(c), z = g.z(r);
            if (ch == 'P') {
                J o = object("SpawnPlayer");
                o["position"] = vec(x, 0.1f, z);
                o["rotation"] = vec(0, plan.startYaw, 0);
                ach.push_back(o);
                spawn = "Anchors/SpawnPlayer";
            } else if (ch == 'D') {
                J o = object("PosDrone");
                o["position"] = vec(x, 1.5f, z);
                ach.push_back(o);
                drone = "Anchors/PosDrone";
            } else if (ch >= '0' && ch <= '9') {
                const int k = ch - '0';
                const std::string name = "SpawnAgain" + std::to_string(k) + "_" + std::to_string(checkpoints[k].size());
                J o = object(name);
                o["position"] = vec(x, 0.1f, z);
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
                    e["position"] = vec(g.x(c + d[1]), 0.1f, g.z(r + d[0]));
                    ach.push_back(e);
                    checkpoints[k].push_back("Anchors/" + extra);
                }
            } else if (ch == 'T') {
                // Its face (local -Z, where the text is) turned to the start, so
                // the count is read from where the player first stands.
                J o = object("ToySign");
                o["position"] = vec(x, 0, z);
                o["rotation"] = vec(0, round3(std::atan2(x - spawnX, z - spawnZ) * 180.0f / 3.14159265f), 0);
                J post = box("Post", 0, 1.2f, 0.15f, 0.2f, 2.4f, 0.2f, "SignPost", false);
                J board = box("Board", 0, 2.6f, 0.06f, 2.6f, 0.9f, 0.1f, "SignBoard", false);
                J text = object("Text");
                text["position"] = vec(0, 2.6f, -0.02f);
                text["components"] = J::array({{{"class", "TextMesh"},
                                                {"text", "0/" + std::to_string(plan.toysMax) + "Toys"},
                                                {"characterSize", 0.5f},
                                                {"color", "#ffe070"}}});
                o["children"] = J::array({post, board, text});
                ach.push_back(o);
                sign = "Anchors/ToySign/Text";
            } else if (ch == 'L') {
                lch.push_back(pointLight("CorridorLight" + std::to_string(lamp), x, kWall - 1.2f, z, 0.8f, 0.85f, 1.0f, 1.2f, 12));
                gch.push_back(box("Lamp" + std::to_string(lamp), x, kWall - 0.05f, z, 1.5f, 0.1f, 1.5f, "LampPanel", false));
                ++lamp;
            } else if (ch == 'E') {
                ends.push_back(std::to_string(r) + "," + std::to_string(c));
            }
        }
    // The end area is marked on the floor until the end sequence fills it.
    int e = 0;
    for (auto& s : ends) {
        const int r = std::stoi(s.substr(0, s.find(','))), c = std::stoi(s.substr(s.find(',') + 1));
        gch.push_back(box("EndMark" + std::to_string(e++), g.x(c), 0.02f, g.z(r), kCell - 0.6f, 0.04f, kCell - 0.6f, "EndMark", false));
    }
    J endPoint = object("EndPlayer");
    if (!ends.empty()) {
        const int r = std::stoi(ends[0].substr(0, ends[0].find(','))), c = std::stoi(ends[0].substr(ends[0].find(',') + 1));
        endPoint["position"] = vec(g.x(c), 0.1f, g.z(r));
    }
    ach.push_back(endPoint);
    // Empty holders for what later arrives on every map.
    for (const char* holder : {"Items", "Doors", "Monsters", "Zones", "End"}) ach.push_back(object(holder));

    J map = {{"class", "MapController"},
             {"spawnPlayer", spawn},
             {"posDrone", drone},
             {"endPlayer", "Anchors/EndPlayer"},
             {"toysMax", plan.toysMax},
             {"toys", sign.empty() ? J(nullptr) : J(sign)},
             {"pointSpawnDrone", J::array({drone})}};
    J again = J::array();
    for (auto& [k, points] : checkpoints) again.push_back({{"pointSpawn", points}});
    map["spawnAgains"] = again;

    geometry["children"] = gch;
    lights["children"] = lch;
    anchors["children"] = ach;
    J children = J::array({geometry, lights, anchors});

    // The opening sequence, on every map that has a doorway for it: two
    // sliding doors in the start room's wall, the child walking out, turning
    // right and then left again, the second figure following, and five cameras
    // along the way. The intro moves and turns its figures in the rig's own
    // coordinates (out of the doors is -Z, the first turn faces -X), so the rig
    // is built in those and turned as a whole to face the start room.
    int dr = -1, dc = -1;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c)
            if (g.at(r, c) == 'I') dr = r, dc = c;
    if (dr >= 0) {
        const float yawRad = plan.introYaw * 3.14159265f / 180.0f;
        const float cy = std::cos(yawRad), sy = std::sin(yawRad);
        const float pivotX = g.x(dc), pivotZ = g.z(dr);
        struct Local {
            float x, z;
        };
        auto toLocal = [&](float wx, float wz) {
            const float dx = wx - pivotX, dz = wz - pivotZ;
            return Local{dx * cy - dz * sy, dx * sy + dz * cy};
        };
        J intro = object("Intro");
        intro["position"] = vec(pivotX, 0, pivotZ);
        intro["rotation"] = vec(0, plan.introYaw, 0);
        const float doorZ = -kCell / 2 + 0.3f;
        // The door rig is scaled so the doors' local coordinates are those the
        // intro and its skip put them at.
        J doors = object("IntroDoors");
        doors["position"] = vec(0, 1.75f, doorZ);
        doors["scale"] = vec(40, 40, 40);
        auto panel = [&](const char* name, float lx, float lz) {
            J p = object(name);
            p["position"] = vec(lx, 1.110223e-18f, lz);
            p["scale"] = vec(0.0375f, 0.0875f, 0.0025f);
            J comps = J::array({{{"class", "MeshRenderer"}, {"mesh", "Box"}, {"materials", J::array({"IntroDoor"})}}});
            if (physics) comps.push_back({{"class", "BoxCollider"}});
            p["components"] = comps;
            return p;
        };
        J frameL = box("FrameLeft", -0.05f, 0, -0.006f, 0.025f, 0.0875f, 0.01f, "DoorFrame", physics);
        J frameR = box("FrameRight", 0.05f, 0, -0.006f, 0.025f, 0.0875f, 0.01f, "DoorFrame", physics);
        J lintel = box("Lintel", 0, 0.0575f, -0.006f, 0.125f, 0.03f, 0.01f, "DoorFrame", false);
        doors["children"] = J::array({panel("DoorLeft", -0.01869608f, -0.006f), panel("DoorRight", 0.01869607f, -0.005999994f),
                                      frameL, frameR, lintel});

        auto figure = [&](const char* name, float height, const char* bodyMat) {
            J f = object(name);
            f["active"] = false;
            f["position"] = vec(0, 0, 1.0f);
            f["rotation"] = vec(0, 180, 0);
            // The capsule mesh is two units tall: half the body's height as its scale.
            J body = box("Body", 0, height * 0.45f, 0, 0.9f, height * 0.45f, 0.6f, bodyMat, false);
            body["components"][0]["mesh"] = "Capsule";
            J head = box("Head", 0, height * 0.95f, 0, 0.6f, 0.6f, 0.6f, "FigureSkin", false);
            head["components"][0]["mesh"] = "Sphere";
            f["children"] = J::array({body, head});
            return f;
        };
        J child = figure("ChildPlayer", 2.2f, "FigureChild");
        // A bob while walking; the intro switches the animator on at the doors.
        child["components"] = J::array({{{"class", "Animator"},
                                         {"enabled", false},
                                         {"defaultState", "Walk"},
                                         {"states", J::array({{{"name", "Walk"},
                                                               {"length", 0.5f},
                                                               {"loop", true},
                                                               {"keys", J::array({{{"path", "Body"}, {"time", 0}, {"position", vec(0, 0, 0)}},
                                                                                  {{"path", "Body"}, {"time", 0.25f}, {"position", vec(0, 0.12f, 0)}},
                                                                                  {{"path", "Body"}, {"time", 0.5f}, {"position", vec(0, 0, 0)}}})}}})}}});
        J old = figure("OldPlayer", 3.0f, "FigureOld");
        const float aZ = -kCell - 1.0f;
        auto point = [&](const char* name, float x, float z) {
            J p = object(name);
            p["position"] = vec(x, 0, z);
            return p;
        };
        J p0 = point("PosMoveIntro0", 0, aZ);
        J p1 = point("PosMoveIntro1", -kCell, aZ);
        J p2 = point("PosMoveIntro2", -kCell, aZ - kCell);
        J pOld = point("PosMoveOldIntro", 1.5f, -kCell);
        // The last shot stands behind where the player starts, looking the
        // way the player will, so the cut to the player's own view is short.
        const float eye = 2.6f;
        const float startRad = plan.startYaw * 3.14159265f / 180.0f;
        const Local from = toLocal(spawnX - 2 * std::sin(startRad), spawnZ - 2 * std::cos(startRad));
        const Local to = toLocal(spawnX + 4 * std::sin(startRad), spawnZ + 4 * std::cos(startRad));
        const float side = static_cast<float>(plan.introSide);
        struct Shot {
            float x, y, z, tx, ty, tz;
        };
        const Shot shots[5] = {
            {1.0f, 2.0f, doorZ - 4.0f, 0, 1.6f, doorZ},                                  // close on the doors
            {side * 2.5f * kCell, 5.8f, aZ - 2 * kCell, -side * 2, 0.8f, aZ + 2},        // wide over the room
            {-1.0f, 2.2f, doorZ - 5.0f, 0, 1.8f, doorZ},                                 // the doors again, for the second figure
            {1.5f, 3.2f, -2 * kCell - 1.0f, 0, 1.5f, -kCell},                            // over the figure's shoulder
            {round3(from.x), eye + 0.6f, round3(from.z), round3(to.x), eye, round3(to.z)},  // down to where the player starts
        };
        J cams = J::array();
        J camRefs = J::array();
        for (int i = 0; i < 5; ++i) {
            const Shot& s = shots[i];
            J cam = object("CamIntro" + std::to_string(i));
            cam["active"] = false;
            cam["position"] = vec(round3(s.x), s.y, round3(s.z));
            cam["rotation"] = lookAngles(s.x, s.y, s.z, s.tx, s.ty, s.tz);
            cam["components"] = J::array({{{"class", "VirtualCamera"}, {"priority", 20}, {"fieldOfView", 55}}});
            cams.push_back(cam);
            camRefs.push_back("Intro/Cameras/CamIntro" + std::to_string(i));
        }
        J camHolder = object("Cameras");
        camHolder["children"] = cams;
        intro["children"] = J::array({doors, child, old, p0, p1, p2, pOld, camHolder});
        children.push_back(intro);
        map["childPlayer"] = "Intro/ChildPlayer";
        map["oldPlayer"] = "Intro/OldPlayer";
        map["camIntro"] = camRefs;
        map["posMoveIntro"] = J::array({"Intro/PosMoveIntro0", "Intro/PosMoveIntro1", "Intro/PosMoveIntro2"});
        map["posMoveOldIntro"] = "Intro/PosMoveOldIntro";
        map["doorIntro"] = J::array({"Intro/IntroDoors/DoorLeft", "Intro/IntroDoors/DoorRight"});
    }
    if (index == 0) {
        // The bird flock's parent; the flock itself comes with the monsters.
        J birds = object("ParentBirds");
        birds["position"] = vec(g.x(14), 0, g.z(6));
        birds["scale"] = vec(40, 40, 40);
        children.push_back(birds);
        map["parentBirds"] = "ParentBirds";
    }
    root["components"] = J::array({map});
    root["children"] = children;
    return root;
}

// ---- materials and textures -----------------------------------------------------------

void writeFile(const std::filesystem::path& p, const J& j) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p);
    out << j.dump(2) << "\n";
    std::printf("wrote %s\n", p.string().c_str());
}

void writeMaterials(const std::filesystem::path& dir) {
    auto mat = [&](const char* name, J desc) { writeFile(dir / "materials" / (std::string(name) + ".json"), desc); };
    for (auto& [k, look] : kRooms)
        mat(look.material, {{"color", J::array({look.r * 0.8f, look.g * 0.8f, look.b * 0.8f})}, {"mainTexture", "FloorTiles"}, {"scale", J::array({4, 4})}});
    mat("Wall", {{"color", J::array({0.62f, 0.64f, 0.7f})}, {"mainTexture", "WallPanels"}, {"scale", J::array({2, 1})}});
    mat("Ceiling", {{"color", J::array({0.42f, 0.43f, 0.5f})}});
    mat("GuideStrip", {{"color", J::array({0.3f, 0.9f, 1.0f})}, {"_EmissionColor", J::array({0.2f, 0.75f, 0.9f})}});
    mat("LampPanel", {{"color", J::array({1, 1, 0.95f})}, {"_EmissionColor", J::array({1, 0.97f, 0.85f})}});
    mat("EndMark", {{"color", J::array({0.2f, 1, 0.3f})}, {"_EmissionColor", J::array({0.1f, 0.6f, 0.15f})}});
    mat("SignPost", {{"color", J::array({0.3f, 0.3f, 0.32f})}});
    mat("SignBoard", {{"color", J::array({0.12f, 0.1f, 0.2f})}, {"_EmissionColor", J::array({0.06f, 0.04f, 0.12f})}});
    mat("IntroDoor", {{"color", J::array({0.75f, 0.78f, 0.82f})}, {"mainTexture", "WallPanels"}});
    mat("DoorFrame", {{"color", J::array({0.95f, 0.75f, 0.2f})}, {"_EmissionColor", J::array({0.35f, 0.25f, 0.05f})}});
    mat("FigureChild", {{"color", J::array({0.25f, 0.55f, 1.0f})}});
    mat("FigureOld", {{"color", J::array({0.55f, 0.35f, 0.25f})}});
    mat("FigureSkin", {{"color", J::array({1.0f, 0.82f, 0.68f})}});
    mat("PlayerBody", {{"color", J::array({0.3f, 0.6f, 1.0f})}});
    mat("PlayerGhost", {{"color", J::array({0.8f, 0.9f, 1.0f, 0.35f})}, {"blend", "transparent"}, {"_EmissionColor", J::array({0.3f, 0.4f, 0.5f})}});
    mat("DroneShell", {{"color", J::array({0.2f, 0.22f, 0.25f})}});
    mat("DroneRotor", {{"color", J::array({0.85f, 0.85f, 0.9f})}});
    mat("DroneEye", {{"color", J::array({1, 0.2f, 0.2f})}, {"_EmissionColor", J::array({1, 0.1f, 0.1f})}});

    auto tex = [&](const char* name, J desc) { writeFile(dir / "textures" / (std::string(name) + ".json"), desc); };
    tex("FloorTiles", {{"type", "checker"}, {"width", 64}, {"height", 64}, {"cells", 2}, {"colorA", J::array({1, 1, 1})}, {"colorB", J::array({0.82f, 0.82f, 0.82f})}});
    tex("WallPanels", {{"type", "stripes"}, {"width", 64}, {"height", 64}, {"count", 4}, {"colorA", J::array({1, 1, 1})}, {"colorB", J::array({0.85f, 0.86f, 0.9f})}, {"direction", "horizontal"}});
    tex("image256x128", {{"type", "roundedRect"}, {"width", 256}, {"height", 128}, {"color", J::array({1, 1, 1})}, {"radius", 32}});
    writeFile(dir / "sprites" / "image256x128.json", {{"texture", "image256x128"}, {"border", J::array({32, 32, 32, 32})}});
    // Chapter cards keep their colours in the pictures themselves: the home
    // screen tints an unlocked card's picture and title plain white.
    auto card = [&](const std::string& name, const char* color) {
        tex(name.c_str(), {{"type", "roundedRect"}, {"width", 64}, {"height", 64}, {"radius", 16}, {"color", color}, {"wrap", "clamp"}});
        writeFile(dir / "sprites" / (name + ".json"), {{"texture", name}, {"border", J::array({20, 20, 20, 20})}});
    };
    card("ChapterCard", "#262d48");
    for (int i = 0; i < 3; ++i) card("ChapterMap" + std::to_string(i + 1), kChapterColors[i]);
}


// ---- player and drone ------------------------------------------------------------------

J meshObject(const std::string& name, const char* mesh, J pos, J scale, const std::string& material) {
    J o = object(name);
    o["position"] = pos;
    o["scale"] = scale;
    o["components"] = J::array({{{"class", "MeshRenderer"}, {"mesh", mesh}, {"materials", J::array({material})}}});
    return o;
}

constexpr int kPlayerLayer = 8;

J buildPlayer(bool physics) {
    J p = object("Player");
    p["tag"] = "Player";
    p["layer"] = kPlayerLayer;
    J comps = J::array();
    if (physics) {
        comps.push_back({{"class", "CharacterController"}, {"radius", 0.6f}, {"height", 3.0f}, {"center", vec(0, 1.5f, 0)},
                         {"stepOffset", 0.6f}});
        comps.push_back({{"class", "CapsuleCollider"}, {"radius", 0.6f}, {"height", 3.0f}, {"center", vec(0, 1.5f, 0)}});
    }
    // Ground is the default layer only, so the player's own capsule never
    // counts as ground under its feet.
    comps.push_back({{"class", "PlayerMovement"}, {"setCamControl", "."}, {"camTarget", "CamTarget"},
                     {"groundCheck", "GroundCheck"}, {"groundLayer", 1}, {"distance", 0.35f}, {"speed", 15}});
    comps.push_back({{"class", "SetCamControl"}, {"body", "Body"}, {"bodyGhost", "BodyGhost"}, {"camTarget", "CamTarget"}});
    p["components"] = comps;
    J cam = object("CamTarget");
    cam["position"] = vec(0, 2.6f, 0);
    J camera = object("Camera");
    camera["components"] = J::array({{{"class", "VirtualCamera"}, {"priority", 10}, {"fieldOfView", 65}}});
    cam["children"] = J::array({camera});
    // Seen only from the drone: the player's own camera sits inside it.
    J body = object("Body");
    body["active"] = false;
    body["children"] = J::array({meshObject("Torso", "Capsule", vec(0, 1.4f, 0), vec(1.1f, 1.4f, 0.8f), "PlayerBody"),
                                 meshObject("Head", "Sphere", vec(0, 2.7f, 0), vec(0.7f, 0.7f, 0.7f), "FigureSkin")});
    J ghost = object("BodyGhost");
    ghost["active"] = false;
    ghost["children"] = J::array({meshObject("Shape", "Capsule", vec(0, 1.5f, -1.2f), vec(1.2f, 1.5f, 0.9f), "PlayerGhost")});
    J ground = object("GroundCheck");
    ground["position"] = vec(0, 0.1f, 0);
    p["children"] = J::array({cam, body, ghost, ground});
    return p;
}

J buildDrone() {
    J d = object("Drone");
    d["tag"] = "Drone";
    d["components"] = J::array({{{"class", "SetCamControl"}, {"enabled", false}, {"body", "Body"}, {"camTarget", "CamTarget"}}});
    J cam = object("CamTarget");
    cam["active"] = false;
    cam["position"] = vec(0, 0.3f, 0.4f);
    J camera = object("Camera");
    camera["components"] = J::array({{{"class", "VirtualCamera"}, {"priority", 10}, {"fieldOfView", 75}}});
    cam["children"] = J::array({camera});
    J body = object("Body");
    J parts = J::array({meshObject("Shell", "Box", vec(0, 0, 0), vec(0.8f, 0.25f, 0.8f), "DroneShell"),
                        meshObject("Eye", "Sphere", vec(0, 0, 0.42f), vec(0.18f, 0.18f, 0.18f), "DroneEye")});
    const float arms[4][2] = {{0.55f, 0.55f}, {-0.55f, 0.55f}, {0.55f, -0.55f}, {-0.55f, -0.55f}};
    for (int i = 0; i < 4; ++i) {
        parts.push_back(meshObject("Arm" + std::to_string(i), "Box", vec(arms[i][0] / 2, 0, arms[i][1] / 2), vec(0.1f, 0.06f, 0.75f), "DroneShell"));
        parts.back()["rotation"] = vec(0, arms[i][0] * arms[i][1] > 0 ? 45.0f : -45.0f, 0);
        parts.push_back(meshObject("Rotor" + std::to_string(i), "Cylinder", vec(arms[i][0], 0.16f, arms[i][1]), vec(0.5f, 0.02f, 0.5f), "DroneRotor"));
    }
    body["children"] = parts;
    d["children"] = J::array({cam, body});
    return d;
}

// ---- screens ---------------------------------------------------------------------------

J rect(J anchorMin, J anchorMax, J pos, J size) {
    return {{"class", "RectTransform"}, {"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"anchoredPosition", pos}, {"sizeDelta", size}};
}
J at(float ax, float ay, float x, float y, float w, float h) { return rect(J::array({ax, ay}), J::array({ax, ay}), J::array({x, y}), J::array({w, h})); }
J fill() { return rect(J::array({0, 0}), J::array({1, 1}), J::array({0, 0}), J::array({0, 0})); }

J uiObject(const std::string& name, J rectComp, J comps = J::array(), J children = J::array(), bool active = true) {
    J o = object(name);
    if (!active) o["active"] = false;
    J all = J::array({rectComp});
    for (auto& c : comps) all.push_back(c);
    o["components"] = all;
    if (!children.empty()) o["children"] = children;
    return o;
}
// Sprites with a border, which panels and buttons draw sliced so their
// corners keep their size however wide the rectangle is.
bool bordered(const std::string& sprite) { return sprite == "RoundedRect" || sprite.rfind("Chapter", 0) == 0; }

J image(J color, const char* sprite = nullptr, bool raycast = true) {
    J c = {{"class", "Image"}, {"color", color}, {"raycastTarget", raycast}};
    if (sprite) c["sprite"] = sprite;
    if (sprite && bordered(sprite)) c["type"] = "Sliced";
    return c;
}
J text(const std::string& s, int size, const char* align = "MiddleCenter", J color = "#ffffff") {
    return {{"class", "Text"}, {"text", s}, {"fontSize", size}, {"alignment", align}, {"color", color}};
}
J label(const std::string& name, const std::string& s, int size, const char* align = "MiddleCenter", J color = "#ffffff") {
    return uiObject(name, fill(), J::array({text(s, size, align, color)}));
}
J click(const std::string& target, const char* cls, const char* method) {
    return J::array({{{"target", target}, {"component", cls}, {"method", method}}});
}
J button(const std::string& name, J rectComp, J color, const std::string& caption, J onClick, int fontSize = 34) {
    return uiObject(name, rectComp, J::array({image(color, "RoundedRect"), {{"class", "Button"}, {"onClick", onClick}}}),
                    J::array({label("Label", caption, fontSize)}));
}

// The light rows every screen carries, one per LightScreen value.
void lightRows(J& screen) {
    screen["light"] = "SceneLight";
    screen["colors"] = J::array({"#fff2d9", "#bfccff", "#ff5a4d", "#ffe080", "#cce6ff", "#fff7cc", "#e6e6ff", "#d9d9ff"});
    screen["rotationLight"] = J::array({vec(50, -30, 0), vec(60, 30, 0), vec(40, 0, 0), vec(45, 45, 0), vec(50, 0, 0),
                                        vec(45, 90, 0), vec(50, -60, 0), vec(55, 20, 0)});
}

J canvasComp(const char* mode, int order) {
    J c = {{"class", "Canvas"}, {"renderMode", mode}, {"sortingOrder", order}};
    if (std::string(mode) == "ScreenSpaceCamera") c["worldCamera"] = "Main Camera", c["planeDistance"] = 1;
    return c;
}

J buildHome() {
    J home = {{"class", "HomeUI"}, {"canvas", "HomeCanvas"}, {"lightScreen", "HOME"}};
    lightRows(home);
    J chapters = J::array(), refs = J::array();
    const char* titles[3] = {"Chapter 1\nThe Factory", "Chapter 2\nThe Nest", "Chapter 3\nThe Depot"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Chapter" + std::to_string(i + 1);
        const std::string path = "HomeCanvas/Chapters/" + name;
        J cc = {{"class", "ChooseChapter"}, {"idChapter", i}, {"lockChapter", path + "/Lock"}, {"imgLock", path + "/LockIcon"},
                {"imgMap", path + "/Picture"}, {"txtChapter", path + "/Title"}, {"imgPassed", path + "/Passed"}};
        J chapter = uiObject(name, at(0.5f, 0.5f, -300.0f + 300.0f * i, -60, 260, 200),
                             J::array({image("#ffffff", "ChapterCard"), {{"class", "Button"}, {"onClick", click(path, "ChooseChapter", "PlayChapter")}}, cc}),
                             J::array({uiObject("Picture", at(0.5f, 0.5f, 0, 24, 236, 128),
                                                J::array({image("#ffffff", ("ChapterMap" + std::to_string(i + 1)).c_str(), false)})),
                                       uiObject("Passed", at(1, 1, -24, -24, 32, 32), J::array({image("#40ff60", "Circle", false)}), J::array(), false),
                                       uiObject("Lock", fill(), J::array({image(J::array({0, 0, 0, 0.55f}), "RoundedRect", false)})),
                                       // Above the lock's shade, so a locked title stays readable.
                                       uiObject("Title", at(0.5f, 0, 0, 30, 240, 56), J::array({text(titles[i], 22, "MiddleCenter", "#ffffff")})),
                                       uiObject("LockIcon", at(0.5f, 0.5f, 0, 10, 120, 44), J::array({image("#30303a", "RoundedRect", false)}),
                                                J::array({label("Text", "LOCKED", 24)}))}));
        chapters.push_back(chapter);
        refs.push_back(path);
    }
    home["chooseChapter"] = refs;
    return uiObject("HomeCanvas", fill(), J::array({canvasComp("ScreenSpaceCamera", 0), home}),
                    J::array({uiObject("Background", fill(), J::array({image(J::array({0.04f, 0.05f, 0.09f, 0.8f}), nullptr, false)})),
                              uiObject("Title", at(0.5f, 1, 0, -110, 900, 120), J::array({text("KEYCARD", 96, "MiddleCenter", "#ffd040")})),
                              uiObject("Subtitle", at(0.5f, 1, 0, -190, 900, 40), J::array({text("They hunt. You find the way out.", 28, "MiddleCenter", "#b0b8d0")})),
                              uiObject("Chapters", fill(), J::array(), chapters),
                              button("PlayButton", at(0.5f, 0, 0, 110, 320, 100), "#38c060", "PLAY", click("HomeCanvas", "HomeUI", "PlayGame"), 48),
                              button("SettingsButton", at(1, 1, -120, -60, 200, 70), "#5060a0", "SETTINGS", click("HomeCanvas", "HomeUI", "ShowSettings"), 26)}));
}

J buildGamePlay() {
    const std::string base = "GamePlayCanvas/PanelMain/";
    J g = {{"class", "GamePlayUI"}, {"canvas", "GamePlayCanvas"}, {"lightScreen", "INGAME"}};
    lightRows(g);
    J items = J::array({"IconNone", "IconKey", "IconEgg", "IconPhone", "IconBattery", "IconSword", "IconPaper", "IconWood", "IconSlide"});
    g["imgItems"] = items;
    g["itemPickUpRight"] = base + "ItemPickUpRight";
    g["imgItemPickupRight"] = base + "ItemPickUpRight/ImgItem";
    g["textItemPickupRight"] = base + "ItemPickUpRight/TextItem";
    g["imgKeyPickupRight"] = base + "ItemPickUpRight/ImgKey";
    g["textKeyPickupRight"] = base + "ItemPickUpRight/TextKey";
    J toys = J::array(), toyImgs = J::array(), toyTexts = J::array(), toyLand = J::array(), toySprites = J::array(), toyMarks = J::array();
    const char* toyColors[5] = {"#ff6060", "#60ff80", "#60a0ff", "#ffd060", "#e070ff"};
    for (int i = 0; i < 5; ++i) {
        const float x = -560.0f + 90.0f * i, y = 300;
        const std::string n = "Toy" + std::to_string(i);
        toys.push_back(uiObject(n, at(0.5f, 0.5f, x, y, 64, 64), J::array({image(toyColors[i], "Circle", false)}),
                                J::array({uiObject("Count", at(0.5f, 0, 0, -14, 60, 28), J::array({text("0", 22)}))})));
        toyImgs.push_back(base + "ToyRow/" + n);
        toyTexts.push_back(base + "ToyRow/" + n + "/Count");
        J mark = object("FlyToy" + std::to_string(i));
        mark["position"] = vec(x, y, 0);
        mark["components"] = J::array({at(0.5f, 0.5f, 0, 0, 10, 10)});
        toyMarks.push_back(mark);
        toyLand.push_back(base + "FlyToy" + std::to_string(i));
        toySprites.push_back("IconToy" + std::to_string(i));
    }
    g["itemFutile"] = toyImgs;
    g["imgItemFutile"] = toySprites;
    g["txtItemFutile"] = toyTexts;
    g["posItemFutile"] = toyLand;
    g["itemFly"] = base + "ItemFly";
    g["itemPickupUI"] = base + "ItemPickupUI";
    g["flyKey"] = base + "FlyKey";
    g["flyItem"] = base + "FlyItem";
    g["UIGame"] = J::array({base + "Joystick", base + "BtnUse", base + "BtnJump", base + "BtnRewardSpeed", base + "ToyRow"});
    g["uIEndGame"] = base + "UIEndGame";
    g["panelTextConditions"] = base + "PanelTextConditions";
    g["textConditions"] = base + "PanelTextConditions/Text";
    g["popupTutorials"] = base + "PopupTutorials";
    g["popupTutorialUse"] = base + "PopupTutorialUse";
    g["paperMap1"] = base + "PaperMap1";
    g["conditionsMap3"] = base + "ConditionsMap3";
    g["selection"] = base + "Selection";
    g["panelNotClick"] = "GamePlayCanvas/PanelNotClick";
    g["panelMain"] = "GamePlayCanvas/PanelMain";
    g["floatingJoystick"] = base + "Joystick";
    g["fixedTouchField"] = base + "TouchField";
    for (const char* b : {"btnUse", "btnJump", "btnChangeCamDrone", "btnTeleportDrone", "btnRewardSpeed", "panelSpeed", "adsInGame"}) {
        std::string n = b;
        n[0] = static_cast<char>(std::toupper(n[0]));
        g[b] = base + n;
    }
    g["txtAdsInGame"] = base + "AdsInGame/Text";

    auto panel = [&](const std::string& name, J r, const std::string& s, int size, bool active) {
        return uiObject(name, r, J::array({image(J::array({0.05f, 0.06f, 0.12f, 0.85f}), "RoundedRect")}),
                        J::array({uiObject("Text", rect(J::array({0, 0}), J::array({1, 1}), J::array({0, 0}), J::array({-40, -30})),
                                           J::array({text(s, size)}))}),
                        active);
    };
    J flyKey = object("FlyKey");
    flyKey["position"] = vec(540, 200, 0);
    flyKey["components"] = J::array({at(0.5f, 0.5f, 0, 0, 10, 10)});
    J flyItem = object("FlyItem");
    flyItem["position"] = vec(540, 280, 0);
    flyItem["components"] = J::array({at(0.5f, 0.5f, 0, 0, 10, 10)});
    J mainChildren = J::array({
        // Look on the right, walk on the left: the two areas split the screen.
        uiObject("TouchField", rect(J::array({0.4f, 0}), J::array({1, 1}), J::array({0, 0}), J::array({0, 0})),
                 J::array({image(J::array({0, 0, 0, 0})), {{"class", "FixedTouchField"}}})),
        uiObject("Joystick", rect(J::array({0, 0}), J::array({0.4f, 0.8f}), J::array({0, 0}), J::array({0, 0})),
                 J::array({image(J::array({0, 0, 0, 0})),
                           {{"class", "FloatingJoystick"}, {"background", base + "Joystick/Background"}, {"handle", base + "Joystick/Background/Handle"}}}),
                 J::array({uiObject("Background", at(0, 0, 200, 200, 220, 220), J::array({image(J::array({1, 1, 1, 0.35f}), "Ring", false)}),
                                    J::array({uiObject("Handle", at(0.5f, 0.5f, 0, 0, 100, 100), J::array({image(J::array({1, 1, 1, 0.7f}), "Circle", false)}))}),
                                    false)})),
        uiObject("Selection", at(0.5f, 0.5f, 0, 0, 14, 14), J::array({image(J::array({1, 1, 1, 0.8f}), "Circle", false)})),
        uiObject("ToyRow", fill(), J::array(), toys),
        uiObject("ItemPickUpRight", at(1, 1, -110, -150, 180, 150), J::array({image(J::array({0.05f, 0.06f, 0.12f, 0.7f}), "RoundedRect", false)}),
                 J::array({uiObject("ImgItem", at(0, 1, 45, -40, 48, 48), J::array({image("#ffffff", "IconBattery", false)})),
                           uiObject("TextItem", at(1, 1, -50, -40, 80, 50), J::array({text("0", 36)})),
                           uiObject("ImgKey", at(0, 0, 45, 40, 48, 48), J::array({image("#ffffff", "IconKey", false)})),
                           uiObject("TextKey", at(1, 0, -50, 40, 80, 50), J::array({text("0", 36)}))}),
                 false),
        flyKey, flyItem});
    for (auto& m : toyMarks) mainChildren.push_back(m);
    const char* hint = "Drag on the right to look around.\nHold the left side to walk.\nFind the way out!";
    for (J o : {button("BtnUse", at(1, 0, -140, 260, 150, 150), "#e0a030", "USE", J::array(), 34),
                button("BtnJump", at(1, 0, -140, 100, 150, 120), "#4080e0", "JUMP", J::array(), 34),
                button("BtnRewardSpeed", at(1, 0.5f, -110, 40, 180, 70), "#40c0a0", "SPEED x2", J::array(), 24),
                button("BtnChangeCamDrone", at(1, 0.5f, -110, -50, 180, 70), "#8050d0", "DRONE", J::array(), 26),
                button("BtnTeleportDrone", at(1, 0.5f, -110, -130, 180, 70), "#6040a0", "CALL DRONE", J::array(), 22),
                panel("PanelSpeed", at(0.5f, 1, 0, -150, 260, 60), "SPEED x2", 28, false),
                panel("AdsInGame", at(0.5f, 0.5f, 0, 120, 360, 90), "00:03", 40, false),
                panel("PanelTextConditions", at(0.5f, 0, 0, 180, 800, 90), "", 30, false),
                panel("PopupTutorials", at(0.5f, 0.5f, 0, 0, 700, 260), hint, 32, false),
                panel("PopupTutorialUse", at(0.5f, 0.5f, 0, -200, 600, 110), "Aim at it and press USE", 30, false),
                panel("PaperMap1", at(0.5f, 0.5f, 0, 0, 800, 560), "A scribbled map", 34, false),
                panel("ConditionsMap3", at(0.5f, 0.5f, 0, 0, 700, 400), "What this place asks of you", 30, false),
                panel("UIEndGame", fill(), "You made it out of here...", 48, false)})
        mainChildren.push_back(o);
    mainChildren.push_back(uiObject("ItemPickupUI", at(0.5f, 0, 0, 40, 48, 48), J::array({image("#ffffff", "IconNone", false)})));
    mainChildren.push_back(uiObject("ItemFly", at(0.5f, 0.5f, 0, 0, 64, 64), J::array({image("#ffffff", "IconNone", false)}), J::array(), false));
    return uiObject("GamePlayCanvas", fill(), J::array({canvasComp("ScreenSpaceOverlay", 1), g}),
                    J::array({uiObject("PanelMain", fill(), J::array(), mainChildren),
                              uiObject("DroneControl", fill(), J::array(),
                                       J::array({uiObject("Frame", at(0.5f, 1, 0, -40, 400, 50), J::array({text("DRONE VIEW", 32, "MiddleCenter", "#80ff90")}))}), false),
                              uiObject("PanelNotClick", fill(), J::array({image(J::array({0, 0, 0, 0}))}), J::array(), false)}),
                    false);
}

J buildIntro() {
    J intro = {{"class", "IntroUI"}, {"canvas", "IntroCanvas"}, {"lightScreen", "INTROUI"},
               {"mainIntro", "IntroCanvas/MainIntro"}, {"txtIntro", "IntroCanvas/TxtIntro"}};
    lightRows(intro);
    return uiObject("IntroCanvas", fill(), J::array({canvasComp("ScreenSpaceOverlay", 2), intro}),
                    J::array({uiObject("MainIntro", fill(), J::array({image(J::array({0, 0, 0, 0}), nullptr, false)})),
                              uiObject("TxtIntro", at(0.5f, 0.5f, 0, 0, 1000, 200),
                                       J::array({text("Years later, the doors opened again...", 44, "MiddleCenter", "#202020")}), J::array(), false),
                              button("SkipButton", at(1, 0, -120, 60, 180, 70), "#404860", "SKIP", click("IntroCanvas", "IntroUI", "SkipIntro"), 30)}),
                    false);
}

// ---- audio -----------------------------------------------------------------------------

const char* kSounds[] = {"ButtonClick", "ChooseColor", "CompletedColor", "LoseColor", "Cheep", "BirdsEat", "CollectItem",
                         "OpenRoad", "LoseScreen", "WinScreen", "KeyDrop", "CollectKey", "MoveEvelator", "Step", "Jump",
                         "DoorOpen", "BrokenGlass", "TutorialsNextScene", "OpenPaper", "PickKey", "OpenDoorKey",
                         "OpenDoorNotKey", "NotOpenDoorKey", "OpenDoor", "VoiceWow", "PickEgg", "SendEgg", "PickSword",
                         "PinkKeyCard", "OrangeKeyCard", "PurpleKeyCard", "FirstKeyCard", "FirstBattery", "SecondBattery",
                         "ClickPhone", "FirstDoor", "RoomDrone", "SellingMachine", "BreakGlass", "CutWood", "Puzzle",
                         "BirdAppear", "DieBird", "PropImpact", "LastRoom", "FindedPellam", "BirdAttack", "MovingChair",
                         "StartLevel", "LargeLimeMan", "IntroGame"};

std::filesystem::path gSoundDir;
// A clip by name when the sound tool has made it, else none (the source stays silent).
J clip(const std::string& name) {
    return std::filesystem::exists(gSoundDir / (name + ".wav")) ? J(name) : J(nullptr);
}
J clips(std::initializer_list<const char*> names) {
    J a = J::array();
    for (const char* n : names)
        if (!clip(n).is_null()) a.push_back(n);
    return a;
}

J source(const std::string& name, J clipName, bool loop, float volume) {
    J o = object(name);
    o["components"] = J::array({{{"class", "AudioSource"}, {"clip", clipName}, {"loop", loop}, {"volume", volume}, {"playOnAwake", false}}});
    return o;
}

J buildAudio() {
    J children = J::array({source("Music", clip("MusicMenu"), true, 0.6f), source("MusicIngame", clip("MusicIngame"), true, 0.45f),
                           source("Click", clip("ButtonClick"), false, 1), source("VoiceSnail", J(nullptr), false, 1),
                           source("NoiseTrask", J(nullptr), false, 0.8f)});
    J once = J::array(), sounds = J::array(), soundSources = J::array({"Managers/AudioManager/Click"});
    int i = 0;
    for (const char* s : kSounds) {
        const bool loop = std::string(s) == "Step";
        children.push_back(source(std::string("Once_") + s, J(nullptr), loop, 1));
        once.push_back(std::string("Managers/AudioManager/Once_") + s);
        soundSources.push_back(once.back());
        sounds.push_back({{"name", s}, {"number", i++}, {"clip", clip(s)}, {"volume", loop ? 0.6f : 1.0f}, {"pitch", 1}, {"loop", loop}});
    }
    soundSources.push_back("Managers/AudioManager/VoiceSnail");
    soundSources.push_back("Managers/AudioManager/NoiseTrask");
    J a = object("AudioManager");
    a["components"] = J::array({{{"class", "AudioManager"},
                                 {"settingsMusic", J::array({"Managers/AudioManager/Music", "Managers/AudioManager/MusicIngame"})},
                                 {"settingsSound", soundSources},
                                 {"sourceBackGround", "Managers/AudioManager/Music"},
                                 {"sourceBackGroundIngame", "Managers/AudioManager/MusicIngame"},
                                 {"sourceClick", "Managers/AudioManager/Click"},
                                 {"audioSourceOncePlay", once},
                                 {"randomVoiceSnail", "Managers/AudioManager/VoiceSnail"},
                                 {"clipVoiceSnail", clips({"SnailVoice1", "SnailVoice2", "SnailVoice3"})},
                                 {"randomNoiseTrask", "Managers/AudioManager/NoiseTrask"},
                                 {"clipNoiseTrask", clips({"TraskNoise1", "TraskNoise2", "TraskNoise3"})},
                                 {"sounds", sounds}}});
    a["children"] = children;
    return a;
}

// ---- scenes ----------------------------------------------------------------------------

J buildGameScene() {
    J maps = J::array();
    const char* names[3] = {"Map1", "Map2", "Map3"};
    const J rows[3] = {
        {{"nameCondition1", "Batteries"}, {"condition1", 2}, {"locationItem", 4}, {"nameCondition2", "Keys"}, {"condition2", 1}, {"locationItem2", 1}, {"showInter", 60}},
        {{"nameCondition1", "Eggs"}, {"condition1", 3}, {"locationItem", 2}, {"nameCondition2", "Keys"}, {"condition2", 2}, {"locationItem2", 1}, {"showInter", 60}},
        {{"nameCondition1", ""}, {"condition1", 0}, {"locationItem", 1}, {"nameCondition2", ""}, {"condition2", 0}, {"locationItem2", 1}, {"showInter", 60}},
    };
    for (int i = 0; i < 3; ++i) {
        J row = {{"name", names[i]}};
        for (auto& [k, v] : rows[i].items()) row[k] = v;
        row["mapPrefab"] = std::string("templates/") + names[i] + ".json";
        maps.push_back(row);
    }
    J toys = J::array();
    for (int i = 0; i < 5; ++i) toys.push_back({{"id", i}, {"number", 0}});
    const char* kinds[9] = {"None", "Key", "Eggs", "Phone", "Batteries", "Sword", "PaperMap1", "Wood", "SlideMap1"};
    J counts = J::array();
    for (const char* k : kinds) counts.push_back({{"name", k}});
    J keys = J::array({{{"name", "Key"}}, {{"name", "PinkKeyCard"}}, {{"name", "OrangeKeyCard"}}, {{"name", "PurpleKeyCard"}}});
    J toyNames = J::array();
    for (int i = 0; i < 5; ++i) toyNames.push_back({{"name", "Toy" + std::to_string(i + 1)}});

    J ui = {{"class", "UIManager"}, {"gamePlay", "GamePlayCanvas"}, {"homeUI", "HomeCanvas"}, {"introUI", "IntroCanvas"}};
    lightRows(ui);
    J managers = object("Managers");
    managers["children"] = J::array({
        [&] { J o = object("GameManager"); o["components"] = J::array({{{"class", "GameManager"}, {"map", maps}, {"dataItemFutile", toys}}}); return o; }(),
        [&] { J o = object("GameController"); o["components"] = J::array({{{"class", "GameController"}, {"theNumberOfItems", counts}, {"numberKeys", keys},
            {"itemFutiles", toyNames}, {"playerPrefab", "templates/Player.json"}, {"dronePrefab", "templates/Drone.json"},
            {"droneControl", "GamePlayCanvas/DroneControl"}, {"speedPlayer", 15}}}); return o; }(),
        [&] { J o = object("UIManager"); o["components"] = J::array({ui}); return o; }(),
        [&] { J o = object("PopupManager"); o["components"] = J::array({{{"class", "PopupManager"}}}); return o; }(),
        buildAudio(),
    });
    J camera = object("Main Camera");
    camera["tag"] = "MainCamera";
    camera["position"] = vec(0, 3, -10);
    camera["components"] = J::array({{{"class", "Camera"}, {"fieldOfView", 65}, {"farClipPlane", 300}, {"backgroundColor", "#05060c"}},
                                     {{"class", "CameraBrain"}, {"defaultBlendTime", 0}},
                                     {{"class", "LedTvFilter"}, {"enabled", false}},
                                     {{"class", "NightVisionFilter"}, {"enabled", false}}});
    J light = object("SceneLight");
    light["rotation"] = vec(50, -30, 0);
    light["components"] = J::array({{{"class", "Light"}, {"type", "Directional"}, {"color", "#fff2d9"}, {"intensity", 1}}});
    J settings = object("RenderSettings");
    settings["components"] = J::array({{{"class", "RenderSettings"}, {"ambientLight", J::array({0.3f, 0.3f, 0.36f})}, {"fogColor", "#080a12"}, {"fogDensity", 0.016f}}});
    return {{"objects", J::array({managers, camera, light, settings, buildHome(), buildGamePlay(), buildIntro()})}};
}

J buildLoadingScene() {
    J camera = object("Main Camera");
    camera["tag"] = "MainCamera";
    camera["components"] = J::array({{{"class", "Camera"}, {"backgroundColor", "#05060c"}}});
    J loading = object("Loading");
    loading["components"] = J::array({{{"class", "LoadingManager"}, {"slider", "LoadingCanvas/BarBack/Bar"}, {"timeLoading", 3}}});
    J canvas = uiObject("LoadingCanvas", fill(), J::array({canvasComp("ScreenSpaceOverlay", 0)}),
                        J::array({uiObject("Background", fill(), J::array({image("#070912", nullptr, false)})),
                                  uiObject("Title", at(0.5f, 0.5f, 0, 120, 900, 140), J::array({text("KEYCARD", 110, "MiddleCenter", "#ffd040")})),
                                  uiObject("BarBack", at(0.5f, 0.5f, 0, -90, 720, 40), J::array({image("#1c2030", "RoundedRect", false)}),
                                           J::array({uiObject("Bar", rect(J::array({0, 0}), J::array({1, 1}), J::array({0, 0}), J::array({-10, -10})),
                                                              J::array({{{"class", "Image"}, {"color", "#ffd040"}, {"raycastTarget", false},
                                                                         {"type", "Filled"}, {"fillMethod", "Horizontal"}, {"fillOrigin", 0}, {"fillAmount", 0}}}))})),
                                  uiObject("Hint", at(0.5f, 0.5f, 0, -150, 900, 50), J::array({text("Loading...", 30, "MiddleCenter", "#8088a0")}))}));
    return {{"objects", J::array({camera, loading, canvas})}};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "assets";
    const bool physics = argc > 2 ? std::string(argv[2]) != "--no-physics" : true;
    for (int i = 0; i < 3; ++i) writeFile(dir / "templates" / (std::string(kMaps[i].name) + ".json"), buildMap(kMaps[i], i, physics));
    writeMaterials(dir);
    gSoundDir = dir / "sounds";
    writeFile(dir / "templates" / "Player.json", buildPlayer(physics));
    writeFile(dir / "templates" / "Drone.json", buildDrone());
    writeFile(dir / "scenes" / "loading.json", buildLoadingScene());
    writeFile(dir / "scenes" / "game.json", buildGameScene());
    return 0;
}
