// Scenario subjects `screen` and `popup`: the names of what is shown.
//   expect screen == HomeUI
//   expect popup == None
#include "platform/scenario/ScenarioRunner.h"
#include "ui/PopupManager.h"
#include "ui/UIManager.h"

namespace {

const bool registered = [] {
    auto& reg = eng::ScenarioRegistry::instance();
    reg.addSubject("screen", [](eng::ScenarioRunner&, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (!args.empty()) return eng::ScenarioStatus::bad("screen takes no argument");
        UIManager* m = UIManager::ins.get();
        out = eng::ScenarioValue::scalar(m ? m->shownScreens() : "None");
        return eng::ScenarioStatus::ok();
    });
    reg.addSubject("popup", [](eng::ScenarioRunner&, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (!args.empty()) return eng::ScenarioStatus::bad("popup takes no argument");
        PopupManager* m = PopupManager::ins.get();
        out = eng::ScenarioValue::scalar(m ? m->shownPopups() : "None");
        return eng::ScenarioStatus::ok();
    });
    return true;
}();

}  // namespace
