#include "platform/services/SimulatedServices.h"

#include "platform/World.h"
#include "platform/ads/AppOpenAds.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "platform/analytics/RemoteConfig.h"
#include "platform/attribution/Attribution.h"
#include "platform/scene/Settings.h"
#include "platform/social/SocialNetwork.h"

namespace eng {

bool SimulatedServices::install(World& world, const Settings& settings, std::string& error) {
    AdSimBehaviour ads;
    AppOpenSimBehaviour appOpen;
    RemoteSimBehaviour remote;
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
