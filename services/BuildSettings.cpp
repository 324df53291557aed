/*
 * Reads the outside services' per-build values from the world's settings and checks their form.
 * Callers use of, which runs read and falls back to default values; read stops at the first bad
 * key and reports it through error. Settings are read again on each call, so a bad file logs an
 * error line per caller.
 */
#include "services/BuildSettings.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/scene/Settings.h"

namespace {

bool formed(const std::string& v, size_t length, bool lettersToZ) {
    // With length 8 and lettersToZ false, "12ab34cd" passes, "12AB34cd" fails on the capital and
    // "12ab34c" fails on its size.
    return v.size() == length && std::all_of(v.begin(), v.end(), [&](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= (lettersToZ ? 'z' : 'f'));
           });
}

bool boolean(const eng::Settings& s, const char* key, bool& out, std::string& error) {
    if (!s.has(key)) {
        error = s.where(key) + " is missing";
        return false;
    }
    return s.readBool(key, out, error);
}

}  // namespace

bool BuildSettings::read(const eng::Settings& s, BuildSettings& out, std::string& error) {
    BuildSettings b;
    struct Key {
        const char* name;
        std::string* value;
        size_t length;  // 0: any non-empty text
        bool lettersToZ;
        const char* form;
    };
    // The pointers lead into the local b, so a failure halfway leaves the caller's out untouched.
    const Key keys[] = {
        {"ads.appKeyAndroid", &b.appKeyAndroid, 8, false, "8 lowercase hexadecimal digits"},
        {"ads.appKeyIOS", &b.appKeyIOS, 8, false, "8 lowercase hexadecimal digits"},
        {"ads.testAppKey", &b.testAppKey, 8, false, "8 lowercase hexadecimal digits"},
        {"attribution.appToken", &b.attributionToken, 12, true, "12 lowercase letters and digits"},
        {"appOpen.adUnitId", &b.appOpenAdUnitID, 0, false, ""},
    };
    for (const Key& k : keys) {
        if (!s.requireString(k.name, *k.value, error)) return false;
        if (k.length && !formed(*k.value, k.length, k.lettersToZ)) {
            error = s.where(k.name) + " wants " + k.form;
            return false;
        }
    }
    if (!boolean(s, "ads.enableTestMode", b.enableTestMode, error) ||
        !boolean(s, "ads.checkNotShowAds", b.checkNotShowAds, error) ||
        !boolean(s, "ads.interstitialIsCountingDown", b.interstitialIsCountingDown, error))
        return false;
    out = std::move(b);
    return true;
}

BuildSettings BuildSettings::of(eng::World& world) {
    BuildSettings b;
    const eng::Settings* s = world.system<eng::Settings>();
    // Without settings in the world the defaults are returned and no line is logged here.
    if (!s) return b;
    std::string error;
    if (!read(*s, b, error)) {
        eng::Log::error(error);
        return BuildSettings{};
    }
    return b;
}
