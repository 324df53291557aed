// The settings file as the program reads it at start-up (--settings): the
// file, the build's required values, the network switch and the simulated
// services' behaviour. Any contents end in values or in a located error.
#include "FuzzFiles.h"
#include "platform/World.h"
#include "platform/scene/Settings.h"
#include "platform/services/SimulatedServices.h"
#include "services/BuildSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratchDir() + "/settings.json";
    fuzz::writeFile(path, data, size);
    eng::World world;
    auto* settings = world.addSystem<eng::Settings>();
    std::string err;
    BuildSettings build;
    bool reachable = true;
    const bool ok = settings->load(path, err) && BuildSettings::read(*settings, build, err) &&
                    settings->readBool("networkReachable", reachable, err) &&
                    eng::SimulatedServices::install(world, *settings, err);
    if (!ok && err.empty()) std::abort();  // a refusal always says why
    if (ok) {
        // The services read their settings as they start: a few frames.
        world.setNetworkReachable(reachable);
        for (int i = 0; i < 3; ++i) world.step(1.0 / 60.0);
    }
    eng::Log::clear();
    return 0;
}
