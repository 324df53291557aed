// The game scene's audio wiring is kept by hand: every sound of the catalogue
// names its clip, and every clip it names is one the build's sound tool makes,
// so no sound plays silently for want of a name or a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(KEYCARD_SOURCE_DIR) / "assets";

void collect(const nlohmann::json& o, std::set<std::string>& clips, std::vector<std::string>& unnamed) {
    for (const auto& c : o.value("components", nlohmann::json::array())) {
        if (c.value("class", "") == "AudioManager") {
            for (const auto& s : c.value("sounds", nlohmann::json::array())) {
                if (s.contains("clip") && s["clip"].is_string()) clips.insert(s["clip"].get<std::string>());
                else unnamed.push_back(s.value("name", "?"));
            }
            for (const char* list : {"clipVoiceSnail", "clipNoiseTrask"})
                for (const auto& n : c.value(list, nlohmann::json::array())) clips.insert(n.get<std::string>());
        }
        if (c.value("class", "") == "AudioSource" && c.contains("clip") && c["clip"].is_string())
            clips.insert(c["clip"].get<std::string>());
    }
    for (const auto& child : o.value("children", nlohmann::json::array())) collect(child, clips, unnamed);
}

TEST(SceneSounds, EverySoundNamesAClipTheBuildMakes) {
    std::ifstream in(kAssets / "scenes" / "game.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::set<std::string> clips;
    std::vector<std::string> unnamed;
    for (const auto& o : scene["objects"]) collect(o, clips, unnamed);
    EXPECT_TRUE(unnamed.empty()) << "sounds without a clip: " << ::testing::PrintToString(unnamed);
    EXPECT_GE(clips.size(), 50u);
    for (const std::string& c : clips)
        EXPECT_TRUE(fs::is_regular_file(kAssets / "sounds" / (c + ".wav")))
            << "the game scene names clip \"" << c << "\", which tools/soundgen.cpp does not make";
}

}  // namespace
