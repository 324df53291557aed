// The scenario subject `analytics`: what the game reported, in order.
//   expect analytics contains PLAY_LEVEL_001
//   expect analytics count START_LEVEL_001 == 1
#include <cstdio>

#include "platform/analytics/Analytics.h"
#include "platform/scenario/ScenarioRunner.h"

namespace eng {
namespace {

// Puts an event on one line for matching: LEVEL with text mode "easy" and number stars 3 becomes
// "LEVEL mode=easy stars=3".
std::string describe(const AnalyticsEvent& e) {
    std::string s = e.name;
    for (auto& p : e.params) {
        s += ' ';
        s += p.name;
        s += '=';
        if (p.isText()) {
            s += std::get<std::string>(p.value);
        } else {
            char buf[32];
            // %g keeps six significant digits and drops trailing zeros, so 3.0 reads "3" but
            // 1234567 reads "1.23457e+06". Expectations must be written in that form.
            std::snprintf(buf, sizeof buf, "%g", std::get<double>(p.value));
            s += buf;
        }
    }
    return s;
}

// The initializer runs for its side effect, registering the subject during static initialization;
// the value itself carries nothing.
const bool registered = [] {
    ScenarioRegistry::instance().addSubject(
        "analytics", [](ScenarioRunner& r, const std::vector<std::string>& args, ScenarioValue& out) {
            // Creates the service if the game has not used it yet, so asking early gives an empty
            // list or a count of 0.
            Analytics& a = Analytics::of(r.world());
            if (args.empty()) {
                std::vector<std::string> lines;
                lines.reserve(a.events().size());
                for (auto& e : a.events()) lines.push_back(describe(e));
                out = ScenarioValue::list(std::move(lines));
                return ScenarioStatus::ok();
            }
            if (args.size() == 2 && args[0] == "count") {
                out = ScenarioValue::scalar(std::to_string(a.count(args[1])));
                return ScenarioStatus::ok();
            }
            return ScenarioStatus::bad("analytics takes no argument, or `count NAME`");
        },
        [](const std::vector<std::string>& args) {
            // Judges the arguments alone, without a runner or world. Its rule must match the one
            // in the reader above, or a line could pass here and fail there.
            if (args.empty() || (args.size() == 2 && args[0] == "count")) return ScenarioStatus::ok();
            return ScenarioStatus::bad("analytics takes no argument, or `count NAME`");
        });
    return true;
}();

}  // namespace
}  // namespace eng
