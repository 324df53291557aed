/*
 * Finds the world's attribution service, adding the simulated one when the world has none yet.
 */
#include "platform/attribution/Attribution.h"

#include "platform/attribution/SimulatedAttribution.h"

namespace eng {

Attribution& Attribution::of(World& world) {
    if (Attribution* a = world.system<Attribution>()) return *a;
    return *world.addSystemAs<Attribution, SimulatedAttribution>(world);
}

}  // namespace eng
