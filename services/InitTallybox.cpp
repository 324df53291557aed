/*
 * Starts analytics and the social network as soon as the component is created. Both answer through
 * callbacks: analytics turns collection on, and the social network either reports activation
 * through InitCallback or pauses the game through OnHideUnity.
 */
#include "services/InitTallybox.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/analytics/Analytics.h"
#include "platform/social/SocialNetwork.h"

ENG_REGISTER_COMPONENT(InitTallybox);

void InitTallybox::onCreate() {
    eng::Analytics& analytics = eng::Analytics::of(world());
    eng::Analytics* a = &analytics;
    analytics.checkAndFixDependencies([a](eng::Analytics::DependencyStatus st) {
        // Collection is turned on whatever the status; a missing dependency adds an error line.
        a->setCollectionEnabled(true);
        if (st != eng::Analytics::DependencyStatus::Available)
            eng::Log::error(std::string("Could not resolve all analytics dependencies: ") +
                            eng::Analytics::dependencyStatusName(st));
    });
    eng::SocialNetwork& social = eng::SocialNetwork::of(world());
    // A service that is already up is not initialised twice; the activation is reported directly
    // and no callbacks are registered.
    if (social.isInitialized()) {
        social.activateApp();
        return;
    }
    eng::Ref<InitTallybox> self = this;
    social.init(
        [self] {
            if (InitTallybox* t = self.get()) t->InitCallback();
        },
        [self](bool shown) {
            if (InitTallybox* t = self.get()) t->OnHideUnity(shown);
        });
}

void InitTallybox::InitCallback() {
    eng::SocialNetwork& social = eng::SocialNetwork::of(world());
    if (social.isInitialized())
        social.activateApp();
    else
        eng::Log::debug("Failed to Initialize the social network SDK");
}

void InitTallybox::OnHideUnity(bool isGameShown) {
    // Showing the game again sets the scale to 1 and does not bring back an earlier value.
    world().time().timeScale = isGameShown ? 1 : 0;
}
