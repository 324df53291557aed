#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/World.h"

namespace fs = std::filesystem;

namespace {

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        dir = fs::path(::testing::TempDir()) /
              ("prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) { std::ofstream(file) << text; }
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> files() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
    std::string file;
};

}  // namespace

TEST_F(PrefStoreTest, AbsentKeysReadZero) {
    eng::PrefStore p;
    p.open(file);
    EXPECT_EQ(p.getInt("Level"), 0);
    EXPECT_EQ(p.getFloat("SaveVolumeSound"), 0.0f);
    EXPECT_FALSE(p.hasKey("Level"));
    p.setFloat("f", 1.5f);
    EXPECT_EQ(p.getInt("f"), 0) << "an entry of the other type reads as absent";
    EXPECT_TRUE(files().empty()) << "opening writes nothing";
}

TEST_F(PrefStoreTest, ValuesSurviveAReopen) {
    {
        eng::PrefStore p;
        p.open(file);
        p.setInt("Level", 2);
        p.setInt("Negative", -2147483647 - 1);
        p.setFloat("Sensitivity", 0.1f);
        p.setFloat("Whole", 3.0f);
        p.setInt("Gone", 1);
        p.deleteKey("Gone");
        ASSERT_TRUE(p.save());
        EXPECT_FALSE(p.dirty());
    }
    eng::PrefStore q;
    q.open(file);
    EXPECT_EQ(q.getInt("Level"), 2);
    EXPECT_EQ(q.getInt("Negative"), -2147483647 - 1);
    EXPECT_EQ(q.getFloat("Sensitivity"), 0.1f);
    EXPECT_EQ(q.getFloat("Whole"), 3.0f);
    EXPECT_EQ(q.getInt("Whole"), 0) << "a whole float stays a float";
    EXPECT_FALSE(q.hasKey("Gone"));
}

TEST_F(PrefStoreTest, TheWorldWritesBeforeTheFrameEndsAndLeavesNoTemporaryFile) {
    eng::World w;
    w.prefs().open(file);
    w.prefs().setInt("Level", 1);
    w.step(1.0 / 60);
    EXPECT_EQ(files(), std::vector<std::string>{"prefs.json"});
    eng::PrefStore q;
    q.open(file);
    EXPECT_EQ(q.getInt("Level"), 1);

    // Setting the same value again is not a write.
    const auto stamp = fs::last_write_time(file);
    w.prefs().setInt("Level", 1);
    EXPECT_FALSE(w.prefs().dirty());
    w.step(1.0 / 60);
    EXPECT_EQ(fs::last_write_time(file), stamp);
}

TEST_F(PrefStoreTest, DamagedFileIsSetAsideUnderANewName) {
    const char* damaged[] = {"{\"Level\": 3,", "[1, 2]", "{\"Level\": \"three\"}", ""};
    std::vector<std::string> asides;
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        write(text);
        eng::Log::clear();
        eng::PrefStore p;
        p.open(file);
        EXPECT_TRUE(p.entries().empty()) << "play starts from an empty store";
        EXPECT_FALSE(fs::exists(file));
        ASSERT_FALSE(eng::Log::lines().empty());
        const eng::LogLine& line = eng::Log::lines().back();
        EXPECT_EQ(line.level, eng::LogLevel::Warning);
        EXPECT_NE(line.text.find(file), std::string::npos);
        // The warning names where the old file went, and it is really there.
        const size_t at = line.text.find("moved to ");
        ASSERT_NE(at, std::string::npos);
        std::string aside = line.text.substr(at + 9);
        aside = aside.substr(0, aside.find(','));
        EXPECT_EQ(read(aside), text);
        asides.push_back(aside);

        p.setInt("Level", 1);
        ASSERT_TRUE(p.save());
        EXPECT_EQ(read(aside), text) << "saving does not touch the damaged copy";
        fs::remove(file);
    }
    std::sort(asides.begin(), asides.end());
    EXPECT_EQ(std::unique(asides.begin(), asides.end()), asides.end()) << "each damaged file gets its own name";
}

TEST_F(PrefStoreTest, UnusableLocationsAreReportedAndLeftAlone) {
    // Under a plain file no folder can be made: the write fails, loudly.
    write("not a folder");
    eng::PrefStore p;
    p.open((fs::path(file) / "prefs.json").string());
    p.setInt("Level", 1);
    eng::Log::clear();
    EXPECT_FALSE(p.save());
    EXPECT_TRUE(p.dirty()) << "a failed write is retried later";
    ASSERT_FALSE(eng::Log::lines().empty());
    EXPECT_EQ(eng::Log::lines().back().level, eng::LogLevel::Error);
    EXPECT_EQ(read(file), "not a folder");

    // A folder where the file should be is not a damaged file to move aside.
    fs::create_directories(dir / "folder");
    eng::PrefStore q;
    eng::Log::clear();
    q.open((dir / "folder").string());
    ASSERT_FALSE(eng::Log::lines().empty());
    EXPECT_EQ(eng::Log::lines().back().level, eng::LogLevel::Error);
    q.setInt("Level", 1);
    EXPECT_TRUE(q.save());
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_FALSE(fs::exists(dir / "folder.damaged"));
}
