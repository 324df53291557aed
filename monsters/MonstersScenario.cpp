// The scenario subject `monsters`: what every chasing monster of the world is
// doing, one line each, in the order they are found:
//   PATH mode=MOVE2POINT type=BIRDS segment=0 index=1 pos=x,y,z target=PATH moving=true
//   expect monsters contains "Map1/Birds mode=CHASE"
//   expect monsters Map1/Birds index == 2        one field of one monster
//   expect monsters Map1/Birds                   its whole line
// and the `zone` subject: the zones that fired, oldest first, "ZONE TAG".
//   expect zone contains "Map1/Checkpoint1 Player"
// Both are in the state dump too. And one test convenience, to look at a monster:
//   face PATH              turn the player's view toward the object PATH
// and the state an object's animator plays, to see a creature's body move:
//   expect anim Map2/MurrowPeek == MurrowLook
// and whether a component is switched on (a zone's box, a creature's voice):
//   expect enabled Map2/Snail BoxCollider == true
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/GameController.h"
#include "monsters/EnemyController.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scenario/ScenarioRunner.h"
#include "zones/ZoneLog.h"

namespace {

// Fixed at three decimals, so 12.5 reads "12.500"; a script that compares positions as text has to
// write them that way.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    return buf;
}

// The switch has no default, so a compiler can warn when a new mode is left out. A value outside
// the enum, such as a bad number in scene data, ends at "?".
const char* modeName(MonsterName m) {
    switch (m) {
        case MonsterName::MOVE2POINT: return "MOVE2POINT";
        case MonsterName::CHASE: return "CHASE";
        case MonsterName::STANDSTILL: return "STANDSTILL";
        case MonsterName::NONE: return "NONE";
    }
    return "?";
}

const char* typeName(MonsterType t) {
    switch (t) {
        case MonsterType::BIRDS: return "BIRDS";
        case MonsterType::REDMONSTER: return "REDMONSTER";
        case MonsterType::BLUEMONSTER: return "BLUEMONSTER";
        case MonsterType::TRASK: return "TRASK";
        case MonsterType::MURROW: return "MURROW";
        case MonsterType::NONE: return "NONE";
    }
    return "?";
}

// Tells whether the agent is free to walk, not whether the position changed. A missing, disabled
// or inactive agent counts as not moving.
bool moving(const EnemyController& e) {
    const eng::NavMeshAgent* a = e.pathAgent.get();
    return a && a->isActiveAndEnabled() && !a->isStopped;
}

// Field name, value pairs of one monster, in the order its line shows them.
std::vector<std::pair<std::string, std::string>> fieldsOf(const EnemyController& e) {
    const eng::Vec3 p = e.transform().position();
    eng::Transform* t = e.target();
    // The segment comes from indexCountMove and the index within it from indexMove. The order
    // matters to scripts: mode stands first so that a search for a path followed by "mode=CHASE"
    // finds its text in the joined line.
    return {{"mode", modeName(e.monsterName)},
            {"type", typeName(e.monsterType)},
            {"segment", std::to_string(e.indexCountMove)},
            {"index", std::to_string(e.indexMove)},
            {"pos", num(p.x) + "," + num(p.y) + "," + num(p.z)},
            {"target", t ? t->gameObject().path() : "none"},
            {"moving", moving(e) ? "true" : "false"},
            {"active", e.gameObject().activeInHierarchy() ? "true" : "false"},
            {"caught", e.isEndGame ? "true" : "false"}};
}

std::string lineOf(const EnemyController& e) {
    std::string s = e.gameObject().path();
    for (auto& [k, v] : fieldsOf(e)) s += " " + k + "=" + v;
    return s;
}

// Has to hold the same keys as fieldsOf. A key added only there is turned away by checkMonsters,
// and one added only here passes the check but fails when the monster is read. The two error texts
// list the names as well.
const char* const kFields[] = {"mode", "type", "segment", "index", "pos", "target", "moving", "active", "caught"};

// Judges the arguments alone, with no world at hand, so a path that matches no monster is only
// noticed when the subject itself runs.
eng::ScenarioStatus checkMonsters(const std::vector<std::string>& args) {
    if (args.size() > 2) return eng::ScenarioStatus::bad("monsters takes [PATH [FIELD]]");
    if (args.size() == 2 && std::find(std::begin(kFields), std::end(kFields), args[1]) == std::end(kFields))
        return eng::ScenarioStatus::bad("monsters: no field \"" + args[1] +
                                        "\" (mode, type, segment, index, pos, target, moving, active, caught)");
    return eng::ScenarioStatus::ok();
}

// The returned check keeps the `usage` pointer, not a copy of the text, so callers must pass a
// string that outlives it, as the literals below do.
eng::ScenarioCheck checkArgs(size_t n, const char* usage) {
    return [n, usage](const std::vector<std::string>& args) {
        return args.size() == n ? eng::ScenarioStatus::ok() : eng::ScenarioStatus::bad(usage);
    };
}
eng::ScenarioCheck checkOnePath(const char* usage) { return checkArgs(1, usage); }

// The lambda runs once while this file's statics are initialised, which registers the subjects,
// the command and the dump sections without a call from elsewhere. The bool exists only to give it
// something to initialise.
const bool registered = [] {
    auto& reg = eng::ScenarioRegistry::instance();
    reg.addSubject("monsters", [](eng::ScenarioRunner& r, const std::vector<std::string>& args,
                                  eng::ScenarioValue& out) {
        if (args.size() > 2) return eng::ScenarioStatus::bad("monsters takes [PATH [FIELD]]");
        std::vector<EnemyController*> all;
        r.world().findComponents(all, true);
        if (args.empty()) {
            std::vector<std::string> lines;
            for (EnemyController* e : all) lines.push_back(lineOf(*e));
            out = eng::ScenarioValue::list(std::move(lines));
            return eng::ScenarioStatus::ok();
        }
        for (EnemyController* e : all) {
            // The first monster with this path answers. If two share a path, the second can be
            // seen only in the full list or the dump.
            if (e->gameObject().path() != args[0]) continue;
            if (args.size() == 1) {
                out = eng::ScenarioValue::scalar(lineOf(*e));
                return eng::ScenarioStatus::ok();
            }
            for (auto& [k, v] : fieldsOf(*e))
                if (k == args[1]) {
                    out = eng::ScenarioValue::scalar(v);
                    return eng::ScenarioStatus::ok();
                }
            return eng::ScenarioStatus::bad("monsters: no field \"" + args[1] +
                                            "\" (mode, type, segment, index, pos, target, moving, active, caught)");
        }
        // Here `failed` means the call was well formed but the world does not hold what it names;
        // `bad` is kept for wrong arguments.
        return eng::ScenarioStatus::failed("monsters: no monster at \"" + args[0] + "\"");
    }, checkMonsters);
    reg.addCommand("face", [](eng::ScenarioRunner& r, const std::vector<std::string>& args) {
        if (args.size() != 1) return eng::ScenarioStatus::bad("face takes one object path");
        eng::GameObject* target = r.world().find(args[0]);
        if (!target) return eng::ScenarioStatus::failed("face: no object \"" + args[0] + "\"");
        GameController* gc = GameController::ins.get();
        PlayerMovement* p = gc ? gc->playerMovement.get() : nullptr;
        SetCamControl* cam = p ? p->setCamControl.get() : nullptr;
        if (!cam || !cam->camTarget) return eng::ScenarioStatus::failed("face: there is no player camera");
        // Aims from the camera target at a point 2 above the object's origin rather than at the
        // origin itself.
        const eng::Vec3 d = target->transform().position() + eng::Vec3(0, 2, 0) - cam->camTarget->position();
        // Yaw is 0 along +z and 90 along +x. Pitch is positive looking down, hence the minus on
        // d.y. For d = (3, -5, 4) the ground distance is 5, so pitch is 45 and yaw about 36.9.
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        cam->tempCamTarget = {pitch, yaw};
        cam->applyView();
        return eng::ScenarioStatus::ok();
    }, checkOnePath("face takes one object path"));
    reg.addSubject("anim", [](eng::ScenarioRunner& r, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (args.size() != 1) return eng::ScenarioStatus::bad("anim takes one object path");
        eng::GameObject* o = r.world().find(args[0]);
        // A missing object and an object without an animator end in the same failure below.
        eng::Animator* a = o ? o->getComponent<eng::Animator>() : nullptr;
        if (!a) return eng::ScenarioStatus::failed("anim: no animator on \"" + args[0] + "\"");
        out = eng::ScenarioValue::scalar(a->currentState());
        return eng::ScenarioStatus::ok();
    }, checkOnePath("anim takes one object path"));
    reg.addSubject("enabled", [](eng::ScenarioRunner& r, const std::vector<std::string>& args,
                                 eng::ScenarioValue& out) {
        if (args.size() != 2) return eng::ScenarioStatus::bad("enabled takes an object path and a component class");
        eng::GameObject* o = r.world().find(args[0]);
        if (!o) return eng::ScenarioStatus::failed("enabled: no object \"" + args[0] + "\"");
        for (auto& c : o->components())
            if (args[1] == c->className()) {
                out = eng::ScenarioValue::scalar(c->enabled() ? "true" : "false");
                return eng::ScenarioStatus::ok();
            }
        return eng::ScenarioStatus::failed("enabled: no " + args[1] + " on \"" + args[0] + "\"");
    }, checkArgs(2, "enabled takes an object path and a component class"));
    reg.addSubject("zone", [](eng::ScenarioRunner&, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (!args.empty()) return eng::ScenarioStatus::bad("zone takes no argument");
        const auto lines = ZoneLog::lines();
        out = eng::ScenarioValue::list(std::vector<std::string>(lines.begin(), lines.end()));
        return eng::ScenarioStatus::ok();
    }, checkArgs(0, "zone takes no argument"));
    reg.addDumpSection("monsters", [](eng::World& w) {
        // Starts as an array so that a world without monsters dumps [] and not null.
        nlohmann::json j = nlohmann::json::array();
        std::vector<EnemyController*> all;
        w.findComponents(all, true);
        for (EnemyController* e : all) {
            nlohmann::json m;
            m["path"] = e->gameObject().path();
            // The values are the same strings the subject shows, so numbers and flags are dumped
            // as text: index is "2" and moving is "true".
            for (auto& [k, v] : fieldsOf(*e)) m[k] = v;
            j.push_back(m);
        }
        return j;
    });
    reg.addDumpSection("zone", [](eng::World&) {
        const auto lines = ZoneLog::lines();
        return nlohmann::json(std::vector<std::string>(lines.begin(), lines.end()));
    });
    return true;
}();

}  // namespace
