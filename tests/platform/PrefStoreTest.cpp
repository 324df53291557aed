/*
 * Runs the preference store against real files in a scratch folder: round trips, damaged or oddly
 * typed contents, and paths that are missing, shared, linked or not writable. A typical test
 * prepares the folder, opens a store on it, changes values and saves, then looks at the values,
 * the log lines and the names left in the folder together. Changes stay in memory until save() or
 * a world step writes them, so what reached the disk is checked by reading the file or opening a
 * second store.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>

#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/World.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder named after the test and the process number, so that tests running at
// the same time in separate processes do not share files.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        dir = fs::path(::testing::TempDir()) /
              ("prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // Process numbers come round again, so a folder left behind under the same name is cleared
        // first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the text is on file
    // before any store opens it.
    void write(const std::string& text) { std::ofstream(file) << text; }
    // A file that cannot be opened reads as an empty string.
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> files() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets a test compare the whole folder with a
        // fixed list.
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
        // Written as a subtraction because 2147483648 does not fit in an int before the minus sign
        // is applied.
        p.setInt("Negative", -2147483647 - 1);
        p.setFloat("Sensitivity", 0.1f);
        p.setFloat("Whole", 3.0f);
        p.setInt("Gone", 1);
        p.deleteKey("Gone");
        ASSERT_TRUE(p.save());
        EXPECT_FALSE(p.dirty());
    }
    // The first store has gone out of scope, so the values below can only come from the file.
    eng::PrefStore q;
    q.open(file);
    EXPECT_EQ(q.getInt("Level"), 2);
    EXPECT_EQ(q.getInt("Negative"), -2147483647 - 1);
    // Exact comparison on purpose: 0.1f has to be written with enough digits to come back as the
    // same float.
    EXPECT_EQ(q.getFloat("Sensitivity"), 0.1f);
    EXPECT_EQ(q.getFloat("Whole"), 3.0f);
    EXPECT_TRUE(std::holds_alternative<float>(q.entries().find("Whole")->second)) << "a whole float stays a float";
    EXPECT_FALSE(q.hasKey("Gone"));
}

TEST_F(PrefStoreTest, TheWorldWritesBeforeTheFrameEndsAndLeavesNoTemporaryFile) {
    eng::World w;
    w.prefs().open(file);
    w.prefs().setInt("Level", 1);
    // No save() is called; the step itself writes changed preferences. Listing the folder then
    // shows that the temporary name is gone too.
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
    // An unchanged modification time shows that the step did not rewrite the file.
    EXPECT_EQ(fs::last_write_time(file), stamp);
}

// Four kinds of damage are treated alike: JSON that breaks off, a list instead of an object, text
// where a number belongs, and an empty file.
TEST_F(PrefStoreTest, DamagedFileIsSetAsideUnderANewName) {
    const char* damaged[] = {"{\"Level\": 3,", "[1, 2]", "{\"Level\": \"three\"}", ""};
    std::vector<std::string> asides;
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        write(text);
        // Clearing first means the last line checked below comes from this open.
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
        // The name starts after the nine characters of "moved to " and runs to the next comma, so
        // the scratch path itself must not contain one.
        std::string aside(line.text.substr(at + 9));
        aside = aside.substr(0, aside.find(','));
        EXPECT_EQ(read(aside), text);
        asides.push_back(aside);

        p.setInt("Level", 1);
        ASSERT_TRUE(p.save());
        EXPECT_EQ(read(aside), text) << "saving does not touch the damaged copy";
        // Only the fresh store is removed. The copies set aside stay in the folder, so later
        // rounds must find names that are not taken.
        fs::remove(file);
    }
    // std::unique only finds equal neighbours, so the names are sorted first.
    std::sort(asides.begin(), asides.end());
    EXPECT_EQ(std::unique(asides.begin(), asides.end()), asides.end()) << "each damaged file gets its own name";
}

TEST_F(PrefStoreTest, UnusableLocationsAreReportedAndLeftAlone) {
    // Under a plain file no folder can be made: the write fails, loudly.
    write("not a folder");
    eng::PrefStore p;
    // The path goes through a plain file as if it were a folder, which makes creating the store's
    // folder impossible.
    p.open((fs::path(file) / "prefs.json").string());
    p.setInt("Level", 1);
    // Cleared after opening, so the error checked below can only come from save().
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
    // The save succeeds although nothing is written to the folder: a store that gave up its path
    // goes on in memory.
    EXPECT_TRUE(q.save());
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_FALSE(fs::exists(dir / "folder.damaged"));
}

// Covers both ways in, from the file and from setFloat. The largest float is about 3.4e38, so the
// two stored values of 1e39 are dropped one by one while Level is kept.
TEST_F(PrefStoreTest, NonFiniteFloatsNeverReachTheFile) {
    // A stored 1e39 is past float range; NaN and infinity can come from the game.
    write("{\"Level\": 2, \"Save_Sensitivity\": 1e39, \"Save_VolumeMusic\": -1e39}");
    eng::Log::clear();
    eng::PrefStore p;
    p.open(file);
    EXPECT_EQ(p.getInt("Level"), 2) << "the rest of the file is kept";
    EXPECT_FALSE(p.hasKey("Save_Sensitivity"));
    EXPECT_FALSE(p.hasKey("Save_VolumeMusic"));
    ASSERT_FALSE(eng::Log::lines().empty());
    EXPECT_NE(eng::Log::lines().back().text.find(file), std::string::npos);

    p.setFloat("Save_VolumeSound", 1.0f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        eng::Log::clear();
        p.setFloat("Save_VolumeSound", bad);
        // A refused value leaves the earlier one in place and logs an error, so the setting stays
        // at 1.
        EXPECT_EQ(p.getFloat("Save_VolumeSound"), 1.0f) << bad;
        ASSERT_FALSE(eng::Log::lines().empty()) << bad;
        EXPECT_EQ(eng::Log::lines().back().level, eng::LogLevel::Error);
    }
    p.setInt("Level", 3);
    ASSERT_TRUE(p.save());
    // JSON has no form for NaN or infinity, and writers commonly put null instead, which would not
    // read back as a number.
    EXPECT_EQ(read(file).find("null"), std::string::npos) << read(file);
    eng::PrefStore q;
    q.open(file);
    EXPECT_EQ(files(), std::vector<std::string>{"prefs.json"}) << "the saved file is not called damaged";
    EXPECT_EQ(q.getInt("Level"), 3);
    EXPECT_EQ(q.getFloat("Save_VolumeSound"), 1.0f);
}

TEST_F(PrefStoreTest, IntegerReadsAreRangeCheckedWithALoggedFallback) {
    struct Case {
        const char* stored;
        int32_t reads;
        bool warns;
    };
    const Case cases[] = {
        {"1000000000000", 0, true}, {"1e12", 0, true},        {"2.0", 2, false},  {"-2147483649", 0, true},
        {"2147483647", INT32_MAX, false}, {"-2147483648", INT32_MIN, false}, {"2.5", 0, true}, {"-3", -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        write(std::string("{\"Level\": ") + c.stored + ", \"Save_Toys\": 7}");
        eng::Log::clear();
        eng::PrefStore p;
        p.open(file);
        EXPECT_EQ(p.getInt("Level"), c.reads);
        // Read a second time on purpose, so that a warning given on every read would make the
        // count below 2.
        EXPECT_EQ(p.getInt("Level"), c.reads);
        size_t warnings = 0;
        // Only warnings that mention this key are counted, so other log lines cannot disturb the
        // result.
        for (auto& l : eng::Log::lines()) warnings += l.level == eng::LogLevel::Warning && l.text.find("Level") != std::string::npos;
        EXPECT_EQ(warnings, c.warns ? 1u : 0u) << "one warning per key, not one per read";
        EXPECT_EQ(p.getInt("Save_Toys"), 7);
        EXPECT_EQ(files(), std::vector<std::string>{"prefs.json"}) << "not damage: nothing is moved aside";
    }
    // Never opened on a file: a store works in memory without one.
    eng::PrefStore p;
    p.setInt("Toys", 4);
    EXPECT_EQ(p.getFloat("Toys"), 4.0f) << "an integer reads as a float too";
}

// Opening a pipe for reading normally waits until someone opens it for writing, which would freeze
// the start. The open therefore runs on another thread and gets five seconds.
TEST_F(PrefStoreTest, ANamedPipeAtThePathDoesNotHangTheStart) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    eng::PrefStore p;
    auto opened = std::async(std::launch::async, [&] { p.open(file); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Let the blocked reader go so the test can end.
        int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK the open fails at once if no reader is waiting, hence the check. Opening
        // and closing the write end gives a blocked reader its end of file.
        if (fd >= 0) ::close(fd);
        // The task uses p and file by reference, so it must finish before the test leaves their
        // scope.
        opened.wait();
        FAIL() << "opening a named pipe blocked";
    }
    EXPECT_TRUE(p.path().empty()) << "this run keeps its settings in memory";
    p.setInt("Level", 1);
    // With no path the save has nothing to write and still reports success, and the pipe is left
    // in place.
    EXPECT_TRUE(p.save());
    EXPECT_TRUE(fs::is_fifo(file));
}

// The link is relative, so it has to be resolved from its own folder and not from the working
// directory of the process.
TEST_F(PrefStoreTest, ALinkIsWrittenThroughAndTheFileKeepsItsMode) {
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "prefs.json";
    std::ofstream(target) << "{\"Level\": 1}";
    ::chmod(target.c_str(), 0600);
    fs::create_symlink("real/prefs.json", file);  // relative, as people write them
    eng::PrefStore p;
    p.open(file);
    EXPECT_EQ(p.getInt("Level"), 1);
    p.setInt("Level", 2);
    ASSERT_TRUE(p.save());
    // symlink_status looks at the link itself. Had the save put a new file over the link, this
    // would report a regular file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_NE(read(target).find("2"), std::string::npos);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A read-only store stays read-only: not replaced by a user who may not
    // write it, and still read-only after a write by one who may.
    ::chmod(target.c_str(), 0444);
    // A privileged user may write even a 0444 file, so the expected outcome is asked from the
    // system instead of being assumed.
    const bool mayWrite = ::access(target.c_str(), W_OK) == 0;
    p.setInt("Level", 3);
    EXPECT_EQ(p.save(), mayWrite);
    // The file held 2 before, so a 3 may appear only if the write was allowed.
    EXPECT_EQ(read(target).find("3") != std::string::npos, mayWrite);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The byte 0xff never occurs in valid UTF-8, which JSON text requires. The save must still succeed
// and the other key must survive; what becomes of the odd key is left open.
TEST_F(PrefStoreTest, AKeyThatIsNotUtf8IsWrittenWithoutThrowing) {
    eng::PrefStore p;
    p.open(file);
    p.setInt("Level", 2);
    p.setInt("bad\xff", 1);
    ASSERT_TRUE(p.save());
    eng::PrefStore q;
    q.open(file);
    EXPECT_EQ(q.getInt("Level"), 2);
}

TEST_F(PrefStoreTest, EachWriteUsesATemporaryFileOfItsOwn) {
    // Another run sharing this store is half-way through its own write.
    write("{\"Level\": 1}");
    std::ofstream(file + ".tmp") << "another run's write";
    eng::PrefStore p;
    p.open(file);
    // Several saves in a row, so that a temporary name used by any of them would show in the
    // folder afterwards.
    for (int32_t level = 2; level < 5; ++level) {
        p.setInt("Level", level);
        ASSERT_TRUE(p.save());
    }
    EXPECT_EQ(read(file + ".tmp"), "another run's write");
    EXPECT_EQ(files(), (std::vector<std::string>{"prefs.json", "prefs.json.tmp"}));
    eng::PrefStore q;
    q.open(file);
    EXPECT_EQ(q.getInt("Level"), 4);
}

TEST_F(PrefStoreTest, TheTemporaryFileOfAKilledRunGoesAtTheNextStart) {
    // A process number that is free: a child that has exited and been reaped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without running the exit handlers or flushing the buffers it
    // copied from the test process.
    if (child == 0) ::_exit(0);
    // Until it is waited for, an exited child still occupies its process number and would look
    // alive.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    // The parent process serves as another program that is certainly running.
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // Only the full pattern is cleaned up: this store's name, ".tmp.", the number of a process
    // that no longer runs, and a numeric counter. A live process, a missing or non-numeric
    // counter, swapped parts or another store's name each keep the file.
    const Case cases[] = {
        {"prefs.json.tmp." + dead + ".1", true},
        {"prefs.json.tmp." + dead + ".17", true},
        {"prefs.json.tmp." + live + ".1", false},  // a run sharing the store, mid-write
        {"prefs.json.tmp." + self + ".3", false},
        {"prefs.json.tmp", false},
        {"prefs.json.tmp." + dead, false},
        {"prefs.json.tmp." + dead + ".x", false},
        {"prefs.json.tmp.x." + dead, false},
        {"other.json.tmp." + dead + ".1", false},
        {"prefs.json.damaged", false},
    };
    write("{\"Level\": 3}");
    for (const Case& c : cases) std::ofstream(dir / c.name) << "{\"Lev";
    eng::PrefStore p;
    // The cleaning happens during open; no save is needed, and the real store is read as usual.
    p.open(file);
    EXPECT_EQ(p.getInt("Level"), 3);
    for (const Case& c : cases) EXPECT_EQ(!fs::exists(dir / c.name), c.removed) << c.name;
}

TEST_F(PrefStoreTest, AStoreThatCannotBeWrittenSaysSoOnceAndSaysWhenItRecovers) {
    write("not a folder");  // the store's folder cannot be made under a plain file
    eng::PrefStore p;
    p.open((fs::path(file) / "prefs.json").string());
    eng::Log::clear();
    // Every one of the 32 saves fails, but only the first may log an error; otherwise a store
    // saved again and again would flood the log.
    for (int32_t i = 0; i < 32; ++i) {
        p.setInt("Level", i);
        EXPECT_FALSE(p.save());
    }
    auto count = [](eng::LogLevel level) {
        size_t n = 0;
        for (auto& l : eng::Log::lines()) n += l.level == level;
        return n;
    };
    EXPECT_EQ(count(eng::LogLevel::Error), 1u);
    EXPECT_TRUE(p.failing());
    // Removing the plain file frees its name, so the next save can create a folder there and put
    // the store inside it.
    fs::remove(file);
    EXPECT_TRUE(p.save());
    EXPECT_FALSE(p.failing());
    EXPECT_EQ(count(eng::LogLevel::Error), 1u);
    // Recovery is announced once at Info level, and the error count has not grown.
    ASSERT_EQ(count(eng::LogLevel::Info), 1u);
    EXPECT_NE(eng::Log::lines().back().text.find("written again"), std::string::npos);
    eng::PrefStore q;
    q.open((fs::path(file) / "prefs.json").string());
    // 31 is the last value set during the failures, so nothing was lost while the store could not
    // be written.
    EXPECT_EQ(q.getInt("Level"), 31);
}
