#pragma once
#include <string>

namespace eng {

class World;
class Settings;

// Puts the local stand-ins for the outside services (advertising mediation,
// app-open advertisement, remote configuration, social network,
// attribution) into a world, their behaviour read from the settings
// ("sim.ads.*", "sim.appOpen.*", "sim.remote.*", "sim.social.*"). None of
// them reaches a network. False, with `error` naming the file and key, when
// a setting is of the wrong kind; nothing is installed then.
class SimulatedServices {
public:
    static bool install(World& world, const Settings& settings, std::string& error);
};

}  // namespace eng
