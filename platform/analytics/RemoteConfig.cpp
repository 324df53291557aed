/*
 * Looks the service up by its interface type, so callers get whichever implementation the world
 * holds, the simulated one being the fallback.
 */
#include "platform/analytics/RemoteConfig.h"

#include "platform/analytics/SimulatedRemoteConfig.h"

namespace eng {

RemoteConfig& RemoteConfig::of(World& world) {
    if (RemoteConfig* r = world.system<RemoteConfig>()) return *r;
    return *world.addSystemAs<RemoteConfig, SimulatedRemoteConfig>(world);
}

}  // namespace eng
