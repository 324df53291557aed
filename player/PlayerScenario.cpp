// Test conveniences for scenario scripts. Walking and looking in scripts go
// through the real joystick, touch field and keys; these two only set up a
// situation quickly and are not part of play.
//   goto PATH          put the player where the object PATH stands
//   look PITCH YAW     set the player's view angles, degrees
//   lookat PATH        turn the view to the middle of PATH's collider (its
//                      origin without one), so a script names what it uses
//                      instead of angles that a moved item would break
//   reach PATH [METRES] put the player on the floor that far (2.5 by
//                      default) from PATH, on a side with a clear view of
//                      it, and turn the view to it: a script uses an item
//                      by name wherever the map puts it. While the drone is
//                      steered it is the drone that goes, in the air, level
//                      with PATH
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
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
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

const eng::Collider* colliderOf(const eng::GameObject& o) {
    if (const auto* c = o.getComponent<eng::Collider>()) return c;
    for (auto& child : o.children())
        if (child->activeSelf())
            if (const auto* c = colliderOf(*child)) return c;
    return nullptr;
}

eng::Vec3 aimPoint(const eng::GameObject& o) {
    const eng::Collider* c = colliderOf(o);
    return c ? c->worldCenter() : o.transform().position();
}

bool within(const eng::GameObject* o, const eng::GameObject& tree) {
    for (; o; o = o->parent())
        if (o == &tree) return true;
    return false;
}

void aimAt(SetCamControl& cam, const eng::Vec3& eye, const eng::Vec3& at) {
    const eng::Vec3 d = at - eye;
    // Pitch grows looking down, as the look control turns it.
    cam.tempCamTarget = {glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z))),
                         glm::degrees(std::atan2(d.x, d.z))};
    cam.applyView();
}

eng::ScenarioStatus checkReach(const std::vector<std::string>& args) {
    double d = 0;
    if (args.empty() || args.size() > 2 || (args.size() == 2 && (!eng::scenarioNumber(args[1], d) || d < 0.5 || d > 20)))
        return eng::ScenarioStatus::bad("reach takes an object path and an optional distance (0.5 to 20 metres)");
    return eng::ScenarioStatus::ok();
}

// A standing place `dist` from the target with the floor under it, room for
// the player, the target within the look's pitch limits and nothing between
// the eye and the target; sixteen sides are tried, the one facing where the
// player stands first.
bool standingPlace(eng::World& w, const eng::GameObject& target, const eng::GameObject& player, float dist,
                   float eyeHeight, eng::Vec2 pitchRange, bool flying, eng::Vec3& out) {
    eng::PhysicsWorld& ph = eng::PhysicsWorld::of(w);
    const eng::Vec3 at = aimPoint(target);
    const eng::Vec3 from = player.transform().position() - at;
    const float base = std::atan2(from.z, from.x);
    std::vector<eng::Collider*> touching;
    for (int k = 0; k < 16; ++k) {
        const float a = base + static_cast<float>((k + 1) / 2 * (k % 2 ? 1 : -1)) * glm::radians(22.5f);
        const eng::Vec3 side(std::cos(a), 0, std::sin(a));
        eng::RaycastHit hit;
        // The place itself must be reachable from the target in a straight line.
        const eng::Vec3 mid(at.x, at.y, at.z);
        if (ph.raycast({mid + side * 0.3f, side}, dist, hit) && !within(&hit.collider->gameObject(), player) &&
            !within(&hit.collider->gameObject(), target))
            continue;
        eng::Vec3 feet = at + side * dist - eng::Vec3(0, eyeHeight, 0);
        if (!flying) {
            if (!ph.raycast({at + side * dist + eng::Vec3(0, 1.0f, 0), {0, -1, 0}}, 8, hit)) continue;
            feet = hit.point;
        }
        touching.clear();
        ph.overlapSphere(flying ? feet + eng::Vec3(0, eyeHeight, 0) : feet + eng::Vec3(0, 1.0f, 0), 0.45f,
                         eng::kDefaultRaycastLayers, touching);
        bool blocked = false;
        for (eng::Collider* c : touching) blocked |= !within(&c->gameObject(), player);
        if (blocked) continue;
        const eng::Vec3 eye = feet + eng::Vec3(0, eyeHeight, 0);
        const eng::Vec3 toward = at - eye;
        const float pitch = glm::degrees(std::atan2(-toward.y, std::sqrt(toward.x * toward.x + toward.z * toward.z)));
        if (pitch < pitchRange.x || pitch > pitchRange.y) continue;
        const float len = glm::length(toward);
        if (len > 0.01f && ph.raycast({eye, toward / len}, len + 1, hit) &&
            !within(&hit.collider->gameObject(), target) && !within(&hit.collider->gameObject(), player))
            continue;
        out = feet;
        return true;
    }
    return false;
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
    reg.addCommand("lookat", [](eng::ScenarioRunner& r, const std::vector<std::string>& args) {
        if (args.size() != 1) return eng::ScenarioStatus::bad("lookat takes one object path");
        eng::GameObject* target = r.world().find(args[0]);
        if (!target) return eng::ScenarioStatus::failed("lookat: no object \"" + args[0] + "\"");
        PlayerMovement* p = currentPlayer();
        SetCamControl* cam = p ? p->setCamControl.get() : nullptr;
        if (!cam || !cam->camTarget) return eng::ScenarioStatus::failed("lookat: there is no player camera");
        aimAt(*cam, cam->camTarget->position(), aimPoint(*target));
        return eng::ScenarioStatus::ok();
    }, [](const std::vector<std::string>& args) {
        return args.size() == 1 ? eng::ScenarioStatus::ok() : eng::ScenarioStatus::bad("lookat takes one object path");
    });
    reg.addCommand("reach", [](eng::ScenarioRunner& r, const std::vector<std::string>& args) {
        if (auto st = checkReach(args); !st) return st;
        double dist = 2.5;
        if (args.size() == 2) eng::scenarioNumber(args[1], dist);
        eng::GameObject* target = r.world().find(args[0]);
        if (!target) return eng::ScenarioStatus::failed("reach: no object \"" + args[0] + "\"");
        GameController* gc = GameController::ins.get();
        PlayerMovement* p = currentPlayer();
        const bool flying = gc && gc->moveDrone && gc->droneObject;
        eng::GameObject* body = flying ? gc->droneObject.get() : p ? &p->gameObject() : nullptr;
        SetCamControl* cam = flying ? body->getComponent<SetCamControl>() : p ? p->setCamControl.get() : nullptr;
        if (!body || !cam || !cam->camTarget)
            return eng::ScenarioStatus::failed(flying ? "reach: the drone has no camera" : "reach: there is no player camera");
        const float eyeHeight = cam->camTarget->position().y - body->transform().position().y;
        eng::Vec3 feet;
        // A high door seen from too near needs more than the look allows: step back until it fits.
        bool found = false;
        const eng::Vec2 pitchRange(cam->minCamAngle, cam->maxCamAngle);
        for (float d = static_cast<float>(dist); !found && d <= static_cast<float>(dist) + 6; d += 1)
            found = standingPlace(r.world(), *target, *body, d, eyeHeight, pitchRange, flying, feet);
        if (!found)
            return eng::ScenarioStatus::failed("reach: no clear place to stand near \"" + args[0] + "\"");
        const eng::Vec3 lift(0, flying ? 0.0f : 0.1f, 0);
        if (flying)
            body->transform().setPosition(feet);
        else
            p->teleport(feet + lift);
        aimAt(*cam, feet + lift + eng::Vec3(0, eyeHeight, 0), aimPoint(*target));
        return eng::ScenarioStatus::ok();
    }, checkReach);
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
