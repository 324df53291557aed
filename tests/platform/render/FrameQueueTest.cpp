// Frames shown in a window whose buffer swap waits for nothing (the offscreen
// driver) must not pile up in the GL driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/World.h"
#include "platform/render/FrameStats.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/Window.h"

namespace {

using namespace eng;

TEST(FrameQueue, ShownFramesDoNotPileUpInTheDriver) {
#if defined(__SANITIZE_ADDRESS__) || defined(KEYCARD_SANITIZED)
    // The sanitizer holds freed memory back for a while, so resident memory
    // grows with any steady allocation there and measures nothing here.
    GTEST_SKIP() << "resident memory means nothing under the address sanitizer";
#endif
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    World world;
    world.assets().setDataDir(KEYCARD_SOURCE_DIR "/assets");
    registerRenderAssets(world.assets());
    Window window;
    std::string error;
    if (!window.open(world, error)) GTEST_SKIP() << "no GL context could be made here: " << error;
    window.setFrameCap(false);
    buildRenderTestScene(world);
    for (int i = 0; i < 20; ++i) {
        world.step(1.0 / 60);
        window.draw();
        window.present();
    }
    const uint64_t before = peakResidentBytes();
    // Unthrottled, each queued frame of this scene holds a megabyte or more
    // of binned draws: 300 of them would add well over a hundred megabytes.
    for (int i = 0; i < 300; ++i) {
        world.step(1.0 / 60);
        window.draw();
        window.present();
    }
    window.renderer().finish();
    EXPECT_LT(peakResidentBytes() - before, uint64_t{64} << 20);
    window.close();
}

TEST(FrameQueue, TheFrameCapNeverShowsAFrameEarly) {
    // The cap sleeps to each frame's due time: a wake-up a little late is
    // absorbed by the cadence, one early would run the game fast.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    World world;
    Window window;
    std::string error;
    if (!window.open(world, error)) GTEST_SKIP() << "no GL context could be made here: " << error;
    world.time().targetFrameRate = 60;
    window.present();
    constexpr int kFrames = 30;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        world.step(1.0 / 60);
        window.draw();
        window.present();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, (kFrames - 0.5) / 60.0);
    window.close();
}

}  // namespace
