#include "platform/scenario/ScenarioRegistry.h"

namespace eng {

ScenarioRegistry& ScenarioRegistry::instance() {
    static ScenarioRegistry r;
    return r;
}

const ScenarioCommand* ScenarioRegistry::command(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

const ScenarioSubject* ScenarioRegistry::subject(const std::string& name) const {
    auto it = subjects_.find(name);
    return it == subjects_.end() ? nullptr : &it->second;
}

}  // namespace eng
