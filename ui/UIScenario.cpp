// Scenario subjects `screen` and `popup`: the names of what is shown; and
// `active`, whether an object is shown (it and every parent active).
//   expect screen == HomeUI
//   expect popup == None
//   expect active Map1/Intro/ChildPlayer == false
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/scenario/ScenarioRunner.h"
#include "ui/PopupManager.h"
#include "ui/UIManager.h"

namespace {

// Builds the argument check handed over with each subject. `usage` is captured as a bare pointer,
// so pass a string literal or other text that lives as long as the check.
eng::ScenarioCheck argCount(size_t n, const char* usage) {
    return [n, usage](const std::vector<std::string>& args) {
        return args.size() == n ? eng::ScenarioStatus::ok() : eng::ScenarioStatus::bad(usage);
    };
}

// Initialising this constant runs the registrations, so no other code has to call them. The object
// file must be linked in for that: a linker may drop it from a static library when nothing refers
// to it.
const bool registered = [] {
    auto& reg = eng::ScenarioRegistry::instance();
    reg.addSubject("screen", [](eng::ScenarioRunner&, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (!args.empty()) return eng::ScenarioStatus::bad("screen takes no argument");
        UIManager* m = UIManager::ins.get();
        // No manager gives "None", the same answer as a manager with no screen open.
        out = eng::ScenarioValue::scalar(m ? m->shownScreens() : "None");
        return eng::ScenarioStatus::ok();
    }, argCount(0, "screen takes no argument"));
    reg.addSubject("popup", [](eng::ScenarioRunner&, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (!args.empty()) return eng::ScenarioStatus::bad("popup takes no argument");
        PopupManager* m = PopupManager::ins.get();
        out = eng::ScenarioValue::scalar(m ? m->shownPopups() : "None");
        return eng::ScenarioStatus::ok();
    }, argCount(0, "popup takes no argument"));
    reg.addSubject("active", [](eng::ScenarioRunner& r, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        // Tested here as well as in argCount, because args[0] is read just below.
        if (args.size() != 1) return eng::ScenarioStatus::bad("active takes an object path");
        eng::GameObject* o = r.world().find(args[0]);
        // An unknown path is a failure rather than "false", so a misspelled path is not taken for
        // a hidden object.
        if (!o) return eng::ScenarioStatus::failed("active: no object \"" + args[0] + "\"");
        out = eng::ScenarioValue::scalar(o->activeInHierarchy() ? "true" : "false");
        return eng::ScenarioStatus::ok();
    }, argCount(1, "active takes an object path"));
    return true;
}();

}  // namespace
