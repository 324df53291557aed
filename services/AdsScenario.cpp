// Scenario command `offer` and subject `offers`: a rewarded or interstitial
// request made the way the game's offers make them, and the answers they got.
//   offer rewarded                  ShowRewarded with a callback that is recorded
//   offer interstitial              ShowInterstitial with a callback that is recorded
//   expect offers count "rewarded true" == 1
//   expect offers count "rewarded false" == 0

#include "platform/World.h"
#include "platform/scenario/ScenarioRunner.h"
#include "services/ManagerAds.h"

namespace {

// The answers of this world's offers, in the order they came.
struct OfferAnswers : eng::EngineSystem {
    std::vector<std::string> lines;
    static OfferAnswers& of(eng::World& w) {
        if (auto* a = w.system<OfferAnswers>()) return *a;
        return *w.addSystem<OfferAnswers>();
    }
};

eng::ScenarioStatus offerWords(const std::vector<std::string>& a) {
    if (a.size() != 1 || (a[0] != "rewarded" && a[0] != "interstitial"))
        return eng::ScenarioStatus::bad("offer takes rewarded or interstitial");
    return eng::ScenarioStatus::ok();
}

const bool registered = [] {
    auto& reg = eng::ScenarioRegistry::instance();
    reg.addCommand(
        "offer",
        [](eng::ScenarioRunner& r, const std::vector<std::string>& a) {
            if (eng::ScenarioStatus st = offerWords(a); !st) return st;
            ManagerAds* ads = ManagerAds::ins.get();
            if (!ads) return eng::ScenarioStatus::failed("offer: no ManagerAds in the scene");
            OfferAnswers* answers = &OfferAnswers::of(r.world());
            if (a[0] == "rewarded")
                ads->ShowRewarded(
                    [answers](bool ok) { answers->lines.push_back(ok ? "rewarded true" : "rewarded false"); });
            else
                ads->ShowInterstitial([answers] { answers->lines.push_back("interstitial done"); });
            return eng::ScenarioStatus::ok();
        },
        offerWords);
    reg.addSubject(
        "offers",
        [](eng::ScenarioRunner& r, const std::vector<std::string>& a, eng::ScenarioValue& out) {
            if (!a.empty()) return eng::ScenarioStatus::bad("offers takes no argument");
            out = eng::ScenarioValue::list(OfferAnswers::of(r.world()).lines);
            return eng::ScenarioStatus::ok();
        },
        [](const std::vector<std::string>& a) {
            return a.empty() ? eng::ScenarioStatus::ok() : eng::ScenarioStatus::bad("offers takes no argument");
        });
    return true;
}();

}  // namespace
