#pragma once
#include "platform/MathTypes.h"

// Steps the endings share: the player stopped where the ending frames it.
class EndingSteps {
public:
    // The movement stick zeroed, its ring hidden and the stick switched off,
    // so the player stands still while the ending plays.
    static void FreezeJoystick();
    // The player put at world (x, z) keeping its height, looking at
    // (pitch, yaw) degrees.
    static void PlacePlayer(eng::Vec2 xz, eng::Vec2 pitchYaw);
    // The player's camera target hidden so the shown scene camera takes the
    // view; GiveView hands it back.
    static void TakeView();
    static void GiveView();
    // The end overlay of the in-game screen shown.
    static void ShowEndOverlay();
    // The default blend of the game's camera brain; 0 cuts.
    static void SetBlendTime(float seconds);
};
