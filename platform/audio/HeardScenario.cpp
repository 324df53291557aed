// The scenario subject `heard`: how the listener hears an object's sound
// source this frame, so a script can tell that a creature is heard from its
// side and fades as it goes.
//   expect heard Map/Murrow gain > 0.2
//   expect heard Map/Murrow pan < 0
//   expect heard Map/Trask/Feet sounding == 0     nothing playing on it now
#include <cstdio>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/scenario/ScenarioRunner.h"

namespace eng {
namespace {

constexpr const char* kUsage = "usage: expect heard PATH gain|pan|sounding ...";

const bool registered = [] {
    ScenarioRegistry::instance().addSubject(
        "heard",
        [](ScenarioRunner& r, const std::vector<std::string>& args, ScenarioValue& out) {
            GameObject* o = r.world().find(args[0]);
            if (!o) return ScenarioStatus::failed("no object at \"" + args[0] + "\"");
            AudioSource* s = o->getComponent<AudioSource>();
            if (!s) return ScenarioStatus::failed("\"" + args[0] + "\" has no AudioSource");
            char buf[32];
            if (args[1] == "sounding")
                std::snprintf(buf, sizeof buf, "%d", s->busy() ? 1 : 0);
            else
                std::snprintf(buf, sizeof buf, "%g", double(args[1] == "gain" ? s->heardGain() : s->heardPan()));
            out = ScenarioValue::scalar(buf);
            return ScenarioStatus::ok();
        },
        [](const std::vector<std::string>& args) {
            if (args.size() == 2 && (args[1] == "gain" || args[1] == "pan" || args[1] == "sounding")) return ScenarioStatus::ok();
            return ScenarioStatus::bad(kUsage);
        });
    return true;
}();

}  // namespace
}  // namespace eng
