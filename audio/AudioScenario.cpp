// The scenario subject `sound`: names of the table sounds started, oldest first.
//   expect sound contains IntroGame
#include "audio/AudioManager.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

// The initialiser runs during static initialisation, so the subject is registered without a call
// from elsewhere; the returned bool only gives it a variable to initialise.
const bool registered = [] {
    eng::ScenarioRegistry::instance().addSubject(
        "sound", [](eng::ScenarioRunner&, const std::vector<std::string>& args, eng::ScenarioValue& out) {
            if (!args.empty()) return eng::ScenarioStatus::bad("sound takes no argument");
            std::vector<std::string> names;
            // Without a manager the list stays empty and the subject still succeeds.
            if (AudioManager* a = AudioManager::ins.get()) names.assign(a->playedSounds().begin(), a->playedSounds().end());
            out = eng::ScenarioValue::list(std::move(names));
            return eng::ScenarioStatus::ok();
        },
        [](const std::vector<std::string>& args) {
            // Checks the arguments alone, without reading any sound.
            return args.empty() ? eng::ScenarioStatus::ok() : eng::ScenarioStatus::bad("sound takes no argument");
        });
    return true;
}();

}  // namespace
