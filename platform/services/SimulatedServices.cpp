/*
 * Puts the simulated services into a world in two stages: the settings are read into local values
 * first, and only when all are valid are the systems added and given their behaviour. The chain of
 * reads stops at the first one that fails, so error describes that one.
 */
#include "platform/services/SimulatedServices.h"

#include "platform/World.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "platform/ads/SimulatedAppOpenAds.h"
#include "platform/analytics/SimulatedRemoteConfig.h"
#include "platform/attribution/SimulatedAttribution.h"
#include "platform/scene/Settings.h"
#include "platform/social/SimulatedSocialNetwork.h"

namespace eng {

bool SimulatedServices::install(World& world, const Settings& settings, std::string& error) {
    AdSimBehaviour ads;
    AppOpenSimBehaviour appOpen;
    RemoteSimBehaviour remote;
    // The reader fills a whole network object, so a temporary one collects the setting and only
    // its initFails is carried to the installed one.
    SimulatedSocialNetwork socialProbe(world);
    if (!AdSimBehaviour::read(settings, ads, error) || !AppOpenSimBehaviour::read(settings, appOpen, error) ||
        !RemoteSimBehaviour::read(settings, remote, error) ||
        !SimulatedSocialNetwork::read(settings, socialProbe, error))
        return false;
    world.addSystemAs<AdMediation, SimulatedAdMediation>(world)->behaviour = ads;
    world.addSystemAs<AppOpenAds, SimulatedAppOpenAds>(world)->behaviour = appOpen;
    world.addSystemAs<RemoteConfig, SimulatedRemoteConfig>(world)->behaviour = std::move(remote);
    world.addSystemAs<SocialNetwork, SimulatedSocialNetwork>(world)->initFails = socialProbe.initFails;
    world.addSystemAs<Attribution, SimulatedAttribution>(world);
    return true;
}

}  // namespace eng
