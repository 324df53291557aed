/*
 * Holds what modules register in maps keyed by name. The lookups return a pointer into the map
 * entry, or null for an unknown name; std::map does not move its entries, so later registrations
 * leave such a pointer valid.
 */
#include "platform/scenario/ScenarioRegistry.h"

#include <charconv>
#include <cmath>

namespace eng {

bool scenarioNumber(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it cannot use, so r.ptr has to reach the end: "1.5x"
    // stops at the x and is refused.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

ScenarioRegistry& ScenarioRegistry::instance() {
    static ScenarioRegistry r;
    return r;
}

const ScenarioCommand* ScenarioRegistry::command(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second.run;
}

const ScenarioSubject* ScenarioRegistry::subject(const std::string& name) const {
    auto it = subjects_.find(name);
    return it == subjects_.end() ? nullptr : &it->second.run;
}

const ScenarioPrefKind* ScenarioRegistry::prefKind(const std::string& key) const {
    auto it = prefKeys_.find(key);
    return it == prefKeys_.end() ? nullptr : &it->second;
}

const ScenarioCheck* ScenarioRegistry::commandCheck(const std::string& name) const {
    auto it = commands_.find(name);
    // An empty check also gives null, so a caller can call through a pointer it gets.
    return it == commands_.end() || !it->second.check ? nullptr : &it->second.check;
}

const ScenarioCheck* ScenarioRegistry::subjectCheck(const std::string& name) const {
    auto it = subjects_.find(name);
    return it == subjects_.end() || !it->second.check ? nullptr : &it->second.check;
}

}  // namespace eng
