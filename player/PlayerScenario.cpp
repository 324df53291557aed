// Test conveniences for scenario scripts. Walking and looking in scripts go
// through the real joystick, touch field and keys; these two only set up a
// situation quickly and are not part of play.
//   goto PATH          put the player where the object PATH stands
//   look PITCH YAW     set the player's view angles, degrees
// and two subjects that only read, so walks and looks can be measured:
//   expect position PATH y > 0.5     world position of an object (x, y or z;
//                                    without an axis "x,y,z"); with
//                                    "from PATH2" relative to another object
//   expect view yaw == -150          the player's view angles (pitch or yaw)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/GameController.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/scenario/ScenarioRunner.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"

namespace {

// Angles in degrees; a few turns either way is all a script needs.
bool parseAngle(const std::string& s, float& out) {
    double d = 0;
    if (!eng::scenarioNumber(s, d) || std::fabs(d) > 3600) return false;
    out = static_cast<float>(d);
    return true;
}

eng::ScenarioStatus checkGoto(const std::vector<std::string>& args) {
    if (args.size() != 1) return eng::ScenarioStatus::bad("goto takes one object path");
    return eng::ScenarioStatus::ok();
}

eng::ScenarioStatus checkLook(const std::vector<std::string>& args) {
    float pitch = 0, yaw = 0;
    if (args.size() != 2 || !parseAngle(args[0], pitch) || !parseAngle(args[1], yaw))
        return eng::ScenarioStatus::bad("look takes PITCH YAW in degrees (numbers within 3600)");
    return eng::ScenarioStatus::ok();
}

int axisIndex(const std::string& a) { return a == "x" ? 0 : a == "y" ? 1 : a == "z" ? 2 : -1; }

eng::ScenarioStatus checkPosition(const std::vector<std::string>& args) {
    const bool from = args.size() == 4 && args[2] == "from";
    if (args.empty() || (args.size() != 1 && args.size() != 2 && !from) || (args.size() >= 2 && axisIndex(args[1]) < 0))
        return eng::ScenarioStatus::bad("position takes PATH [x|y|z [from PATH]]");
    return eng::ScenarioStatus::ok();
}

eng::ScenarioStatus checkView(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "pitch" && args[0] != "yaw"))
        return eng::ScenarioStatus::bad("view takes pitch or yaw");
    return eng::ScenarioStatus::ok();
}

std::string numberText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

PlayerMovement* currentPlayer() {
    GameController* gc = GameController::ins.get();
    return gc ? gc->playerMovement.get() : nullptr;
}

const bool registered = [] {
    auto& reg = eng::ScenarioRegistry::instance();
    reg.addCommand("goto", [](eng::ScenarioRunner& r, const std::vector<std::string>& args) {
        if (auto st = checkGoto(args); !st) return st;
        eng::GameObject* target = r.world().find(args[0]);
        if (!target) return eng::ScenarioStatus::failed("goto: no object \"" + args[0] + "\"");
        PlayerMovement* p = currentPlayer();
        if (!p) return eng::ScenarioStatus::failed("goto: there is no player");
        p->teleport(target->transform().position());
        return eng::ScenarioStatus::ok();
    }, checkGoto);
    reg.addCommand("look", [](eng::ScenarioRunner&, const std::vector<std::string>& args) {
        if (auto st = checkLook(args); !st) return st;
        float pitch = 0, yaw = 0;
        parseAngle(args[0], pitch);
        parseAngle(args[1], yaw);
        PlayerMovement* p = currentPlayer();
        SetCamControl* cam = p ? p->setCamControl.get() : nullptr;
        if (!cam) return eng::ScenarioStatus::failed("look: there is no player camera");
        cam->tempCamTarget = {pitch, yaw};
        cam->applyView();
        return eng::ScenarioStatus::ok();
    }, checkLook);
    reg.addSubject("position", [](eng::ScenarioRunner& r, const std::vector<std::string>& args,
                                  eng::ScenarioValue& out) {
        if (auto st = checkPosition(args); !st) return st;
        const bool from = args.size() == 4;
        eng::GameObject* o = r.world().find(args[0]);
        if (!o) return eng::ScenarioStatus::failed("position: no object \"" + args[0] + "\"");
        eng::Vec3 p = o->transform().position();
        if (from) {
            eng::GameObject* base = r.world().find(args[3]);
            if (!base) return eng::ScenarioStatus::failed("position: no object \"" + args[3] + "\"");
            p -= base->transform().position();
        }
        out = eng::ScenarioValue::scalar(args.size() >= 2 ? numberText(p[axisIndex(args[1])])
                                                          : numberText(p.x) + "," + numberText(p.y) + "," +
                                                                numberText(p.z));
        return eng::ScenarioStatus::ok();
    }, checkPosition);
    reg.addSubject("view", [](eng::ScenarioRunner&, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (auto st = checkView(args); !st) return st;
        PlayerMovement* p = currentPlayer();
        SetCamControl* cam = p ? p->setCamControl.get() : nullptr;
        if (!cam) return eng::ScenarioStatus::failed("view: there is no player camera");
        out = eng::ScenarioValue::scalar(numberText(args[0] == "pitch" ? cam->tempCamTarget.x : cam->tempCamTarget.y));
        return eng::ScenarioStatus::ok();
    }, checkView);
    return true;
}();

}  // namespace
