// Test conveniences for scenario scripts. Walking and looking in scripts go
// through the real joystick, touch field and keys; these two only set up a
// situation quickly and are not part of play.
//   goto PATH          put the player where the object PATH stands
//   look PITCH YAW     set the player's view angles, degrees
#include <cstdlib>

#include "core/GameController.h"
#include "platform/World.h"
#include "platform/scenario/ScenarioRunner.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"

namespace {

bool parseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && end != s.c_str();
}

PlayerMovement* currentPlayer() {
    GameController* gc = GameController::ins.get();
    return gc ? gc->playerMovement.get() : nullptr;
}

const bool registered = [] {
    auto& reg = eng::ScenarioRegistry::instance();
    reg.addCommand("goto", [](eng::ScenarioRunner& r, const std::vector<std::string>& args) {
        if (args.size() != 1) return eng::ScenarioStatus::bad("goto takes one object path");
        eng::GameObject* target = r.world().find(args[0]);
        if (!target) return eng::ScenarioStatus::failed("goto: no object \"" + args[0] + "\"");
        PlayerMovement* p = currentPlayer();
        if (!p) return eng::ScenarioStatus::failed("goto: there is no player");
        p->teleport(target->transform().position());
        return eng::ScenarioStatus::ok();
    });
    reg.addCommand("look", [](eng::ScenarioRunner&, const std::vector<std::string>& args) {
        float pitch = 0, yaw = 0;
        if (args.size() != 2 || !parseFloat(args[0], pitch) || !parseFloat(args[1], yaw))
            return eng::ScenarioStatus::bad("look takes PITCH YAW in degrees");
        PlayerMovement* p = currentPlayer();
        SetCamControl* cam = p ? p->setCamControl.get() : nullptr;
        if (!cam) return eng::ScenarioStatus::failed("look: there is no player camera");
        cam->tempCamTarget = {pitch, yaw};
        cam->applyView();
        return eng::ScenarioStatus::ok();
    });
    return true;
}();

}  // namespace
