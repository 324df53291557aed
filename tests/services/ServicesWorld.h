/*
 * Builds a ready world in its constructor, so that a test only has to add components and let time
 * pass. The settings are loaded first because the simulated services are installed from them. The
 * accessors then hand out those services under their simulated types, for tests to steer and
 * inspect, and seconds() and frames() advance the world in fixed steps of a sixtieth of a second.
 */
#pragma once
// A world with the shipped settings, the simulated outside services and one
// "Services" object carrying the components under test.
#include <gtest/gtest.h>

#include <string>

#include "core/Prefs.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/SimulatedRemoteConfig.h"
#include "platform/attribution/SimulatedAttribution.h"
#include "platform/scene/Settings.h"
#include "platform/services/SimulatedServices.h"

class ServicesWorld {
public:
    eng::World world;
    eng::Settings* settings = nullptr;
    eng::GameObject* services = nullptr;

    ServicesWorld() {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        Prefs::bind(world);
        settings = world.addSystem<eng::Settings>();
        std::string error;
        EXPECT_TRUE(settings->load(std::string(KEYCARD_SOURCE_DIR) + "/assets/settings.json", error)) << error;
        EXPECT_TRUE(eng::SimulatedServices::install(world, *settings, error)) << error;
        eng::Analytics::of(world).setLogPath("");
        services = world.createObject("Services");
    }
    template <class T>
    T* add() {
        return services->addComponent<T>();
    }
    eng::SimulatedAdMediation& mediation() {
        // The cast is unchecked: it holds because install() in the constructor put the simulated
        // service behind the interface.
        return static_cast<eng::SimulatedAdMediation&>(eng::AdMediation::of(world));
    }
    eng::SimulatedRemoteConfig& remote() {
        return static_cast<eng::SimulatedRemoteConfig&>(eng::RemoteConfig::of(world));
    }
    eng::SimulatedAttribution& attribution() {
        return static_cast<eng::SimulatedAttribution&>(eng::Attribution::of(world));
    }
    // Rounds to the nearest whole frame: 0.5 s is 30 steps, 4.05 s is 243.
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) world.step(1.0 / 60.0);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    int history(const std::string& line) {
        int n = 0;
        for (auto& h : mediation().history())
            if (h == line) ++n;
        return n;
    }
};
