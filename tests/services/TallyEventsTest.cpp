/*
 * Checks what TallyEvents logs against a table of game moments. Each row runs in a world of its
 * own: its preferences are written, its logging call is made, and the recorded events and the
 * preferences left behind are compared with the row. The events are compared as JSON text, so the
 * order of parameters and the way numbers are written count as well as the names.
 */
#include <functional>
#include <string>
#include <vector>

#include "ServicesWorld.h"
#include "platform/ads/AdMediation.h"
#include "services/TallyEvents.h"

namespace {

// An event as the JSON-lines backend writes it, minus the time.
std::string line(const eng::AnalyticsEvent& e) {
    // Cutting at the time also drops the outer closing brace, which is why the expected strings
    // end with the params object. Were there no time field, find would return npos and the whole
    // line would be kept.
    std::string s = eng::Analytics::toJsonLine(e);
    return s.substr(0, s.find(",\"time\""));
}

// The catalogue: for each moment, the preferences it starts from, what is
// logged (names and parameters, in order) and the once-only flags after it.
TEST(TallyEvents, CatalogueOfNamesParametersAndGuards) {
    eng::ImpressionData paid;
    paid.revenue = 0.0125;
    paid.adNetwork = "NetA";
    paid.adUnit = "rewarded_video";
    paid.placement = "Home";
    paid.instanceName = "Bidding";
    eng::ImpressionData unpaid = paid;
    // Differs from `paid` only in its missing revenue, so that alone must keep the impression from
    // being logged.
    unpaid.revenue.reset();

    struct Case {
        const char* moment;
        std::vector<std::pair<const char*, int>> prefs;
        // Takes the world as an argument because it is created only when the loop reaches the row.
        std::function<void(eng::World&)> log;
        std::vector<std::string> events;
        // A name listed with 0 states that its flag was not raised, as for the second toy when
        // only the first and fifth were collected.
        std::vector<std::pair<const char*, int>> prefsAfter;
    };
    // In the map rows, Level_Start works as a counter: START is logged only when it equals the
    // zero-based map index, and it then goes up by one. Index 2 with 2 stored logs START_LEVEL_003
    // and stores 3; with 3 stored, only PLAY is logged.
    const Case cases[] = {
        {"first start of the first map",
         {},
         [](eng::World& w) { TallyEvents::LogInGameOpened(w, 0); },
         {R"({"event":"START_LEVEL_001","params":{})", R"({"event":"PLAY_LEVEL_001","params":{})"},
         {{"Level_Start", 1}}},
        {"revive on the first map",
         {{"Level_Start", 1}},
         [](eng::World& w) { TallyEvents::LogInGameOpened(w, 0); },
         {R"({"event":"PLAY_LEVEL_001","params":{})"},
         {{"Level_Start", 1}}},
        {"first start of the third map",
         {{"Level_Start", 2}},
         [](eng::World& w) { TallyEvents::LogInGameOpened(w, 2); },
         {R"({"event":"START_LEVEL_003","params":{})", R"({"event":"PLAY_LEVEL_003","params":{})"},
         {{"Level_Start", 3}}},
        {"after all three starts",
         {{"Level_Start", 3}},
         [](eng::World& w) { TallyEvents::LogInGameOpened(w, 2); },
         {R"({"event":"PLAY_LEVEL_003","params":{})"},
         {{"Level_Start", 3}}},
        {"a later map before its turn",
         {},
         [](eng::World& w) { TallyEvents::LogInGameOpened(w, 1); },
         {R"({"event":"PLAY_LEVEL_002","params":{})"},
         {{"Level_Start", 0}}},
        {"lose screen",
         {},
         [](eng::World& w) { TallyEvents::LogLoseScreen(w, 1); },
         {R"({"event":"LOSE_LEVEL_002","params":{})"},
         {}},
        {"win screen",
         {},
         [](eng::World& w) { TallyEvents::LogWinScreen(w, 2); },
         {R"({"event":"WIN_LEVEL_003","params":{})"},
         {}},
        {"first and fifth toy on the first map",
         {},
         [](eng::World& w) {
             // Indexes count from 0 and the names from 1, so 0 and 4 give TOY1 and TOY5. The third
             // call finds the flag of TOY1 already set and adds no event.
             TallyEvents::LogToyCollected(w, 0);
             TallyEvents::LogToyCollected(w, 4);
             TallyEvents::LogToyCollected(w, 0);
         },
         {R"({"event":"PickUp_TOY1_Map1","params":{})", R"({"event":"PickUp_TOY5_Map1","params":{})"},
         {{"PickUp_TOY1_Map1", 1}, {"PickUp_TOY5_Map1", 1}, {"PickUp_TOY2_Map1", 0}}},
        {"a toy that is no toy of the catalogue",
         {},
         [](eng::World& w) { TallyEvents::LogToyCollected(w, 5); },
         {},
         {}},
        {"a toy on a replay after LEVEL rose",
         {{"Level", 1}},
         [](eng::World& w) { TallyEvents::LogToyCollected(w, 0); },
         {},
         {{"PickUp_TOY1_Map1", 0}}},
        {"a toy reported in an earlier run",
         {{"PickUp_TOY3_Map1", 1}},
         [](eng::World& w) { TallyEvents::LogToyCollected(w, 2); },
         {},
         {{"PickUp_TOY3_Map1", 1}}},
        {"first key of the tutorial",
         {},
         [](eng::World& w) {
             // The second call must stay silent, held back by the flag the first one set.
             TallyEvents::LogKeyPickedUp(w);
             TallyEvents::LogKeyPickedUp(w);
         },
         {R"({"event":"CLICK_KEY_TUTORIALS","params":{})"},
         {{"CLICK_KEY_TUTORIALS", 1}}},
        {"a key after the tutorial",
         {{"Tutorial", 1}},
         [](eng::World& w) { TallyEvents::LogKeyPickedUp(w); },
         {},
         {{"CLICK_KEY_TUTORIALS", 0}}},
        {"interstitial shown",
         {},
         [](eng::World& w) { TallyEvents::LogInterstitialShown(w); },
         {R"({"event":"INTER_AD_SHOW","params":{})"},
         {}},
        {"rewarded video shown",
         {},
         [](eng::World& w) { TallyEvents::LogRewardedShown(w); },
         {R"({"event":"VIDEO_REWARD_AD_SHOW","params":{})"},
         {}},
        {"paid impression",
         {},
         [paid](eng::World& w) { TallyEvents::LogAdImpression(w, "mediation_sim", paid); },
         {R"({"event":"ad_impression","params":{"ad_platform":"mediation_sim","ad_source":"NetA",)"
          R"("ad_unit_name":"rewarded_video","ad_format":"Bidding","currency":"USD","value":0.0125})"},
         {}},
        {"impression without revenue",
         {},
         [unpaid](eng::World& w) { EXPECT_FALSE(TallyEvents::LogAdImpression(w, "mediation_sim", unpaid)); },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        ServicesWorld sw;
        // Written before the logging call, because the guards read these values when the event is
        // asked for.
        for (auto& [k, v] : c.prefs) sw.world.prefs().setInt(k, v);
        c.log(sw.world);
        std::vector<std::string> got;
        for (auto& e : eng::Analytics::of(sw.world).events()) got.push_back(line(e));
        // Comparing whole lists makes an extra, missing or misplaced event fail; an empty list
        // demands that nothing was logged.
        EXPECT_EQ(got, c.events);
        for (auto& [k, v] : c.prefsAfter) EXPECT_EQ(sw.world.prefs().getInt(k), v) << k;
    }
}

}  // namespace
