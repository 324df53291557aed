// The real keycard binary in a window, writing screenshots: from the main
// camera, from a named virtual camera, and refusing to end quietly when the
// picture asked for was never taken.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using program_run::readAll;

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<program_run::ProgramRun>(
            std::string("shot-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir_ = program_->dir();
        // Into the intro: its first camera goes live with a cut when play is pressed.
        std::ofstream(dir_ / "intro.scenario") << "wait 3.2\npress HomeUI.PlayGame\nwait 1\n";
    }
    void TearDown() override { program_.reset(); }
    // In the (offscreen) window, the exit code; -1 when the program did not exit.
    int run(const std::string& args) {
        const int st = program_->run(dir_ / "intro.scenario", args, false);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string output() { return program_->output(); }
    std::unique_ptr<program_run::ProgramRun> program_;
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
