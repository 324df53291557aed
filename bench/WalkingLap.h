#pragma once
// The walking lap of the first map's frame benchmarks, shared with the dump
// that rebuilds the map for the peer scene so both walk the same way: the
// keyboard (Z, then W, D, S and A in turn) and a finger held on the right
// half of the screen swaying the look, 360 frames a lap, each lap from the
// map's start point facing the start direction.
#include <cmath>

#include "bench/GameRun.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"

namespace bench {

struct WalkingLap {
    static constexpr int kLap = 360, kLeg = kLap / 4;
    eng::Vec3 start{0, 0, 0};
    eng::Vec2 view{0, 0};

    // Switches to the keyboard and puts the finger down; false when the game
    // is not in play.
    bool begin(GameRun& g) {
        if (!g.ok || !g.player()) return false;
        eng::Input& in = g.world.input();
        in.pressKey(eng::Key::Z);
        g.world.step(kFrame);
        in.releaseKey(eng::Key::Z);
        in.pointerDown(0, {1000, 360});
        g.world.step(kFrame);
        start = g.player()->transform().position();
        view = g.player()->setCamControl->tempCamTarget;
        return true;
    }

    // The input of frame `i`; true on the frame a lap starts again.
    bool drive(GameRun& g, int i) const {
        const int f = i % kLap;
        eng::Input& in = g.world.input();
        if (f % kLeg == 0) {
            for (eng::Key k : {eng::Key::W, eng::Key::S, eng::Key::A, eng::Key::D}) in.releaseKey(k);
            const eng::Key keys[] = {eng::Key::W, eng::Key::D, eng::Key::S, eng::Key::A};
            in.pressKey(keys[f / kLeg]);
        }
        PlayerMovement* p = g.player();
        if (f == 0 && p) {
            p->teleport(start);
            p->velocity = {0, 0, 0};
            p->setCamControl->tempCamTarget = view;
        }
        const float a = 6.2831853f * static_cast<float>(f) / kLap;
        in.pointerMove(0, {1000 + 120 * std::sin(2 * a), 360 + 60 * std::sin(3 * a)});
        return f == 0;
    }
};

}  // namespace bench
