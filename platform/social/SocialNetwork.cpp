/*
 * Finds the world's social network and adds the simulated one when there is none, so callers get a
 * reference without a null check.
 */
#include "platform/social/SocialNetwork.h"

#include "platform/social/SimulatedSocialNetwork.h"

namespace eng {

SocialNetwork& SocialNetwork::of(World& world) {
    if (SocialNetwork* s = world.system<SocialNetwork>()) return *s;
    return *world.addSystemAs<SocialNetwork, SimulatedSocialNetwork>(world);
}

}  // namespace eng
