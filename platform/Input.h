#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/MathTypes.h"

namespace eng {

// Keys the game and the scenario runner name. Names: "A".."Z", "0".."9",
// "Space", "Escape", "Return", "Tab", "Backspace", "Up", "Down", "Left",
// "Right", "LeftShift", "RightShift", "LeftControl", "F1".."F12".
enum class Key : int32_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Escape, Return, Tab, Backspace, Up, Down, Left, Right,
    LeftShift, RightShift, LeftControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
Key keyFromName(std::string_view name);
const char* keyName(Key k);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int32_t fingerId = 0;
    Vec2 position{0, 0};  // screen pixels, origin bottom left
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

// A pointer event as it arrived this frame, in order (the UI consumes these).
struct PointerEvent {
    enum class Type : uint8_t { Down, Move, Up } type;
    int32_t fingerId;
    Vec2 position;
};

// Keyboard, pointer and touch state. The platform (window or scenario runner)
// feeds raw events; the state answers "held", "went down this frame" and "went
// up this frame". A mouse acts as touch 0. Positions are in reference-screen
// pixels (1280x720), origin bottom left.
class Input {
public:
    // ---- fed by the platform, between frames ----
    void pressKey(Key k);
    void releaseKey(Key k);
    void pointerDown(int32_t finger, Vec2 pos);
    void pointerMove(int32_t finger, Vec2 pos);
    void pointerUp(int32_t finger);
    // Called by the world at the start of a frame: events fed since the last
    // frame become this frame's edges.
    void beginFrame();

    // ---- read by game code ----
    bool getKey(Key k) const { return held_[idx(k)]; }
    bool getKeyDown(Key k) const { return down_[idx(k)]; }
    bool getKeyUp(Key k) const { return up_[idx(k)]; }
    bool anyKeyDown() const;
    // "Horizontal" (Left/A -1, Right/D +1) and "Vertical" (Down/S -1, Up/W +1).
    float getAxisRaw(std::string_view axis) const;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
    const Touch* findTouch(int32_t finger) const;
    bool getMouseButton(int b) const { return b == 0 && findTouch(0) != nullptr; }
    bool getMouseButtonDown(int b) const;
    bool getMouseButtonUp(int b) const;
    Vec2 mousePosition() const { return mousePosition_; }
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }

private:
    static size_t idx(Key k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::array<bool, kKeys> pendingDown_{}, pendingUp_{};
    // A key pressed and released between two frames: its up edge waits a frame.
    std::array<bool, kKeys> tapUp_{}, carryUp_{};
    std::array<bool, kKeys> rawHeld_{};
    // No key pressed or released since the last frame began, and that frame
    // has no edges: the next frame's key state is this one's, unworked.
    bool keysSettled_ = true;
    std::vector<Touch> touches_;         // this frame's touches
    std::vector<Touch> rawTouches_;      // as fed, before the frame begins
    std::vector<PointerEvent> pending_;  // fed since last frame
    std::vector<PointerEvent> events_;   // this frame's
    std::vector<int32_t> endedFingers_;  // lifted in the frame they touched down: end next frame
    Vec2 mousePosition_{0, 0};
};

}  // namespace eng
