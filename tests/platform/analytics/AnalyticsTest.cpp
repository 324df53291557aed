/*
 * Checks the analytics service in memory and on disk: events keep their order and parameters, can
 * be counted by name, and are appended to a file as one JSON object per line. The service is
 * fetched from a world, and its log path is either derived from where the prefs live or set by the
 * test. File tests work in a scratch folder and read the result back from disk. A path that cannot
 * be written must not cost the events held in memory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Log.h"
#include "platform/analytics/Analytics.h"

namespace fs = std::filesystem;
using eng::Analytics;
using eng::AnalyticsParam;

namespace {

// The process id and the test's own name keep parallel runs apart. Leftovers are removed but the
// folder is not created, so a test that needs it must make it.
fs::path scratchDir(const char* name) {
    fs::path d = fs::temp_directory_path() / ("keycard-analytics-" + std::to_string(::getpid())) / name;
    fs::remove_all(d);
    return d;
}

// A malformed line makes parse throw, which fails the calling test; a file that cannot be opened
// gives an empty list.
std::vector<nlohmann::json> readLines(const fs::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(Analytics, KeepsEventsInOrderWithTheirParameters) {
    eng::World w;
    Analytics& a = Analytics::of(w);
    EXPECT_EQ(&a, &Analytics::of(w)) << "one service per world";
    EXPECT_TRUE(a.logPath().empty()) << "a memory-only store writes no analytics file";
    a.logEvent("START_LEVEL_001");
    a.logEvent("ad_impression", {AnalyticsParam::text("ad_platform", "mediation"), AnalyticsParam::number("value", 0.25)});
    a.logEvent("PLAY_LEVEL_001");
    a.logEvent("PLAY_LEVEL_001");
    ASSERT_EQ(a.events().size(), 4u);
    EXPECT_EQ(a.events()[0].name, "START_LEVEL_001");
    ASSERT_EQ(a.events()[1].params.size(), 2u);
    EXPECT_EQ(std::get<std::string>(a.events()[1].params[0].value), "mediation");
    EXPECT_EQ(std::get<double>(a.events()[1].params[1].value), 0.25);
    EXPECT_EQ(a.count("PLAY_LEVEL_001"), 2);
    EXPECT_EQ(a.count("WIN_LEVEL_001"), 0);

    // Switching collection off discards new events at once: they are not kept for later, so the
    // count stays 0.
    a.setCollectionEnabled(false);
    a.logEvent("dropped");
    EXPECT_EQ(a.count("dropped"), 0);
}

TEST(Analytics, AppendsOneJsonLinePerEventKeepingParameterOrder) {
    fs::path dir = scratchDir("append");
    eng::World w;
    Analytics& a = Analytics::of(w);
    a.setLogPath((dir / "sub" / "events.jsonl").string());  // folders are made as needed
    a.logEvent("ad_impression", {AnalyticsParam::text("currency", "USD"), AnalyticsParam::number("value", 1.5),
                                 AnalyticsParam::text("ad_format", "Rewarded")});
    a.logEvent("INTER_AD_SHOW");
    auto lines = readLines(dir / "sub" / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "ad_impression");
    // nlohmann::json sorts keys when parsing, so order is checked on the raw text.
    std::ifstream in(dir / "sub" / "events.jsonl");
    std::string first;
    std::getline(in, first);
    EXPECT_LT(first.find("currency"), first.find("value"));
    EXPECT_LT(first.find("value"), first.find("ad_format"));
    EXPECT_EQ(lines[0]["params"]["value"], 1.5);
    EXPECT_TRUE(lines[1]["params"].empty());
    fs::remove_all(dir);
}

TEST(Analytics, FileBesidePersistentPrefsAndUnwritablePathKeepsMemory) {
    fs::path dir = scratchDir("beside");
    fs::create_directories(dir);
    {
        eng::World w;
        // The prefs are opened before the service is first asked for, since the log path is taken
        // from their folder.
        w.prefs().open((dir / "prefs.json").string());
        EXPECT_EQ(Analytics::of(w).logPath(), (dir / "analytics.jsonl").string());
    }
    eng::World w;
    Analytics& a = Analytics::of(w);
    fs::path blocker = dir / "file";
    std::ofstream(blocker) << "x";
    a.setLogPath((blocker / "events.jsonl").string());  // parent is a file: cannot be made
    // Clearing here leaves just what the two logEvent calls report, so the count below cannot
    // include anything logged while the path was set.
    eng::Log::clear();
    a.logEvent("A");
    a.logEvent("B");
    EXPECT_EQ(a.count("A") + a.count("B"), 2);
    int warnings = 0;
    for (auto& l : eng::Log::lines())
        if (l.level == eng::LogLevel::Warning && l.text.find("analytics") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << "the failure is reported once, not per event";
    fs::remove_all(dir);
}

}  // namespace
