// The real keycard binary in a window, writing screenshots: from the main
// camera, from a named virtual camera, and refusing to end quietly when the
// picture asked for was never taken.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kRepo = KEYCARD_SOURCE_DIR;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("keycard_shot_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Into the intro: its first camera goes live with a cut when play is pressed.
        std::ofstream(dir_ / "intro.scenario") << "wait 3.2\npress HomeUI.PlayGame\nwait 1\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    int run(const std::string& args) {
        const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "keycard";
        const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " + exe.string() + " --data " + kRepo +
                                "/assets --prefs " + (dir_ / "p.json").string() + " --scenario " +
                                (dir_ / "intro.scenario").string() + " " + args + " >" + (dir_ / "out.txt").string() + " 2>&1";
        const int st = std::system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string output() { return readAll(dir_ / "out.txt"); }
    fs::path dir_;
};

TEST_F(Screenshot, ANamedCameraShowsItsOwnView) {
    // 3.3 s: a frame after play, the main camera stands where the first intro
    // camera is, so that camera's own view is the same picture.
    const std::string at = " --at 3.3";
    ASSERT_EQ(run("--screenshot " + (dir_ / "main.png").string() + at), 0) << output();
    ASSERT_EQ(run("--screenshot " + (dir_ / "cam0.png").string() + at + " --camera Map1/Intro/Cameras/CamIntro0"), 0)
        << output();
    ASSERT_EQ(run("--screenshot " + (dir_ / "cam3.png").string() + at + " --camera Map1/Intro/Cameras/CamIntro3"), 0)
        << output();
    const std::string main = readAll(dir_ / "main.png");
    ASSERT_GT(main.size(), 1000u);
    EXPECT_EQ(readAll(dir_ / "cam0.png"), main) << "the live camera's own view";
    EXPECT_NE(readAll(dir_ / "cam3.png"), main) << "an inactive camera's view, not the main camera's";
}

TEST_F(Screenshot, RefusesToEndQuietlyWithoutThePicture) {
    EXPECT_EQ(run("--screenshot " + (dir_ / "a.png").string() + " --at 3.3 --camera Map1/Intro/Cameras/NoSuchCam"), 2);
    EXPECT_NE(output().find("--camera Map1/Intro/Cameras/NoSuchCam: there is no such object at 3.3"), std::string::npos)
        << output();
    EXPECT_EQ(run("--screenshot " + (dir_ / "a.png").string() + " --at 3.3 --camera Map1/Anchors/SpawnPlayer"), 2);
    EXPECT_NE(output().find("that object has no VirtualCamera"), std::string::npos) << output();
    EXPECT_FALSE(fs::exists(dir_ / "a.png"));

    // The scenario ends at about 4.2 s, long before the picture is due.
    EXPECT_EQ(run("--screenshot " + (dir_ / "a.png").string() + " --at 60"), 1);
    EXPECT_NE(output().find("no screenshot written: the run ended at 4.2"), std::string::npos) << output();
    EXPECT_FALSE(fs::exists(dir_ / "a.png"));
}

}  // namespace
