#pragma once
#include <string>

namespace eng {

class Settings;

// How a simulated advertising network answers a load: filled after a while,
// never answered, or answered with a failure.
enum class SimulatedFill { After, Never, Fails };

// Reads `key` ("after", "never" or "fails"; absent or empty is "after") into
// `out`. A value of another kind is an error naming the file and key, and
// `out` is left as it was.
bool readSimulatedFill(const Settings& s, const std::string& key, SimulatedFill& out, std::string& error);

}  // namespace eng
