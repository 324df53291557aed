// A subject for scenario scripts that only reads what the main camera is
// doing, so a cut-scene's glides are measured on the camera itself and not on
// a stored setting:
//   expect camera live == Map1/Intro/Cameras/CamIntro1   path of the virtual camera
//                                                         it follows ("none")
//   expect camera blend == 15       blend time of the switch to that camera (0: a cut)
//   expect camera progress < 0.5    how far that blend has gone, 0..1 (1 when done)
//   expect camera blending == true  whether it is still gliding
//   expect camera enabled LedTvFilter == true   whether that component of the
//                                    main camera is enabled (its picture filters)
#include <cstdio>
#include <string>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

const bool registered = [] {
    eng::ScenarioRegistry::instance().addSubject(
        "camera", [](eng::ScenarioRunner& r, const std::vector<std::string>& args, eng::ScenarioValue& out) {
            const bool enabled = args.size() == 2 && args[0] == "enabled";
            if (!enabled && (args.size() != 1 || (args[0] != "live" && args[0] != "blend" && args[0] != "progress" &&
                                                  args[0] != "blending")))
                return eng::ScenarioStatus::bad("camera takes live, blend, progress, blending or enabled CLASS");
            eng::GameObject* main = r.world().findWithTag("MainCamera");
            if (main && enabled) {
                for (auto& c : main->components())
                    if (args[1] == c->className()) {
                        out = eng::ScenarioValue::scalar(c->enabled() ? "true" : "false");
                        return eng::ScenarioStatus::ok();
                    }
                return eng::ScenarioStatus::failed("camera: the main camera has no " + args[1]);
            }
            eng::CameraBrain* brain = main ? main->getComponent<eng::CameraBrain>() : nullptr;
            if (!brain) return eng::ScenarioStatus::failed("camera: the main camera has no camera brain");
            const std::string& what = args[0];
            if (what == "live") {
                eng::VirtualCamera* v = brain->activeVirtualCamera();
                out = eng::ScenarioValue::scalar(v ? v->gameObject().path() : "none");
            } else if (what == "blend") {
                out = eng::ScenarioValue::scalar(numberText(brain->switchBlendTime()));
            } else if (what == "progress") {
                out = eng::ScenarioValue::scalar(numberText(brain->blendProgress()));
            } else {
                out = eng::ScenarioValue::scalar(brain->isBlending() ? "true" : "false");
            }
            return eng::ScenarioStatus::ok();
        });
    return true;
}();

}  // namespace
