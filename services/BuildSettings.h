#pragma once
#include <string>

namespace eng {
class Settings;
class World;
}  // namespace eng

// The per-build values of the outside services: the advertising application
// keys, the test-mode flag and key, whether advertisements are off, whether
// interstitials are only counted down, the attribution token and the
// app-open ad unit. They come from the settings file shipped with the build
// (assets/settings.json, or the file given with --settings) and are never
// written in code.
struct BuildSettings {
    std::string appKeyAndroid;
    std::string appKeyIOS;
    std::string testAppKey;
    bool enableTestMode = false;
    bool checkNotShowAds = false;
    bool interstitialIsCountingDown = false;
    std::string attributionToken;
    std::string appOpenAdUnitID;

    // Every key is required; a missing one or one of the wrong form is an
    // error naming the file and the key.
    static bool read(const eng::Settings& s, BuildSettings& out, std::string& error);
    // The world's settings, read and checked; empty values (and an error
    // line) when the world has no settings or they do not check out.
    static BuildSettings of(eng::World& world);
};
