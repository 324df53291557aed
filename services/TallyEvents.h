#pragma once
#include <cstdint>
#include <string>

namespace eng {
class World;
struct ImpressionData;
}  // namespace eng

// The game's analytics events: every name, its parameters and its guard, in
// one place. Callers name the moment ("the lose screen opened"), this class
// knows what is reported then. Once-only events keep their flag in the
// preference store under the event's own name.
class TallyEvents {
public:
    // Level events; `n` is the 0-based index of the map being played.
    static std::string StartLevelName(int32_t k) { return "START_LEVEL_00" + std::to_string(k); }
    static std::string PlayLevelName(int32_t n) { return "PLAY_LEVEL_00" + std::to_string(n + 1); }
    static std::string LoseLevelName(int32_t n) { return "LOSE_LEVEL_00" + std::to_string(n + 1); }
    static std::string WinLevelName(int32_t n) { return "WIN_LEVEL_00" + std::to_string(n + 1); }
    // The toy with id 0..4 on the first map; empty for other ids.
    static std::string PickUpToyName(int32_t toyId);

    // The in-game screen opened on map `n`: the map's first start (each map
    // once, in order, counted by LEVEL_START), then its play.
    static void LogInGameOpened(eng::World& w, int32_t n);
    static void LogLoseScreen(eng::World& w, int32_t n);
    static void LogWinScreen(eng::World& w, int32_t n);
    // A collectible toy was collected; reported once per toy while LEVEL is 0.
    static void LogToyCollected(eng::World& w, int32_t toyId);
    // A key was picked up; reported once while TUTORIAL is 0.
    static void LogKeyPickedUp(eng::World& w);
    static void LogInterstitialShown(eng::World& w);
    static void LogRewardedShown(eng::World& w);
    // "ad_impression" with its six parameters; false (nothing logged) when the
    // impression has no revenue.
    static bool LogAdImpression(eng::World& w, const std::string& platform, const eng::ImpressionData& d);

    static constexpr const char* AD_IMPRESSION = "ad_impression";

private:
    static void logOnce(eng::World& w, const char* name);
};
