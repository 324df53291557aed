// The real program killed (SIGKILL) at random moments of a run that writes its
// preferences every frame: the file is always whole, nothing saved is lost,
// and the next start leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kRepo = KEYCARD_SOURCE_DIR;

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A kill loses nothing a process wrote, synced or not, so a memory
        // file system shows the same and keeps the many synced writes cheap.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        dir_ = base / ("keycard_kill_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "store");
        prefs_ = (dir_ / "store" / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string scenario(const std::string& name, const std::string& text) {
        std::string p = (dir_ / name).string();
        std::ofstream(p) << text;
        return p;
    }
    pid_t start(const std::string& script) {
        // The child would print what this process has not written out yet.
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execl(KEYCARD_BINARY, KEYCARD_BINARY, "--headless", "--data", (kRepo + "/assets").c_str(), "--prefs",
                    prefs_.c_str(), "--scenario", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }
    int finish(pid_t pid) {
        int st = 0;
        ::waitpid(pid, &st, 0);
        return st;
    }
    // The store as the next start finds it: a whole JSON object of numbers.
    // Returns its Level, or -1 (with a failure) when it is damaged.
    int level() {
        std::ifstream in(prefs_);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        EXPECT_TRUE(!j.is_discarded() && j.is_object()) << "damaged preference file:\n" << text;
        if (j.is_discarded() || !j.is_object()) return -1;
        for (auto& [k, v] : j.items()) EXPECT_TRUE(v.is_number()) << k << " in:\n" << text;
        return j.value("Level", 0);
    }
    std::vector<std::string> storeFiles() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir_ / "store")) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    std::string prefs_;
};

TEST_F(KillTest, AKilledRunNeverLeavesADamagedOrHalfWrittenPreferenceFile) {
    // K and O on the home screen: each press is a write of the store at the
    // end of its frame (synced to the disk), so most of a run is spent writing.
    constexpr int kPresses = 2000;
    std::string text = "wait 3.3\n";
    for (int i = 0; i < kPresses; ++i) text += "key K\nkey O\n";
    const std::string writes = scenario("writes.scenario", text);

    // One whole run, to know how long one takes.
    const auto t0 = Clock::now();
    ASSERT_EQ(finish(start(writes)), 0);
    const double whole = std::chrono::duration<double>(Clock::now() - t0).count();
    int saved = level();
    ASSERT_EQ(saved, kPresses);

    std::random_device rd;
    const unsigned seed = rd();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> when(0.0, whole * 1.1);
    int midWrite = 0, leftTemporary = 0;
    // Forty kills, and more (up to twice as many) while fewer than ten of them
    // came while the run was writing: kills that all land before or after the
    // writes (a machine slower than when the run was timed) prove nothing.
    constexpr int kKills = 40, kMidWrite = 10;
    int kills = 0;
    for (int i = 0; i < 2 * kKills && (i < kKills || midWrite < kMidWrite); ++i, ++kills) {
        const double at = when(rng);
        const pid_t pid = start(writes);
        std::this_thread::sleep_for(std::chrono::duration<double>(at));
        ::kill(pid, SIGKILL);
        finish(pid);
        const int now = level();
        ASSERT_GE(now, saved) << "kill " << i << " at " << at << " s (seed " << seed << ") lost saved progress";
        if (now > saved && now < saved + kPresses) ++midWrite;
        saved = now;
        for (const std::string& f : storeFiles()) {
            ASSERT_EQ(f.find(".damaged"), std::string::npos) << "kill " << i << " (seed " << seed << ")";
            if (f != "prefs.json") ++leftTemporary;
        }
    }
    std::printf("%d kills, %d while the run was writing, %d temporary files left by them (seed %u, run %.2f s)\n",
                kills, midWrite, leftTemporary, seed, whole);
    EXPECT_GE(midWrite, kMidWrite);

    // The next start reads the store as it was left and removes what the
    // killed runs left beside it.
    const std::string check = scenario("check.scenario", "wait 3.3\nexpect pref Level == " + std::to_string(saved) + "\n");
    EXPECT_EQ(finish(start(check)), 0);
    EXPECT_EQ(storeFiles(), std::vector<std::string>{"prefs.json"});
}

}  // namespace
