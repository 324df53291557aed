/*
 * Turns a settings word into a SimulatedFill, so that simulated networks with different keys share
 * one set of words and one error text; the comparison is exact, so "Never" is refused.
 */
#include "platform/ads/SimulatedFill.h"

#include "platform/scene/Settings.h"

namespace eng {

bool readSimulatedFill(const Settings& s, const std::string& key, SimulatedFill& out, std::string& error) {
    std::string fill;
    if (!s.readString(key, fill, error)) return false;
    if (fill == "never")
        out = SimulatedFill::Never;
    else if (fill == "fails")
        out = SimulatedFill::Fails;
    else if (fill.empty() || fill == "after")
        out = SimulatedFill::After;
    else {
        error = s.where(key) + " wants after, never or fails, not \"" + fill + "\"";
        return false;
    }
    return true;
}

}  // namespace eng
