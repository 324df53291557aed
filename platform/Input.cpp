#include "platform/Input.h"

#include <algorithm>
#include <string>

namespace eng {

namespace {
const char* const kKeyNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Space",
    "Escape", "Return", "Tab", "Backspace", "Up", "Down", "Left", "Right", "LeftShift", "RightShift",
    "LeftControl", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

Key keyFromName(std::string_view name) {
    for (size_t i = 1; i < static_cast<size_t>(Key::Count); ++i)
        if (equalsNoCase(name, kKeyNames[i])) return static_cast<Key>(i);
    if (equalsNoCase(name, "Enter")) return Key::Return;
    if (equalsNoCase(name, "Esc")) return Key::Escape;
    return Key::None;
}

const char* keyName(Key k) {
    auto i = static_cast<size_t>(k);
    return i < static_cast<size_t>(Key::Count) ? kKeyNames[i] : "None";
}

void Input::pressKey(Key k) {
    if (k == Key::None || k == Key::Count) return;
    const size_t i = idx(k);
    keysSettled_ = false;
    if (!rawHeld_[i]) pendingDown_[i] = true;
    tapUp_[i] = false;  // pressed again before the frame: one press, still held
    rawHeld_[i] = true;
}

void Input::releaseKey(Key k) {
    if (k == Key::None || k == Key::Count) return;
    const size_t i = idx(k);
    if (!rawHeld_[i]) return;
    keysSettled_ = false;
    if (pendingDown_[i])
        tapUp_[i] = true;  // pressed since the last frame: down now, up next frame
    else
        pendingUp_[i] = true;
    rawHeld_[i] = false;
}

void Input::pointerDown(int32_t finger, Vec2 pos) {
    pending_.push_back({PointerEvent::Type::Down, finger, pos});
}
void Input::pointerMove(int32_t finger, Vec2 pos) {
    pending_.push_back({PointerEvent::Type::Move, finger, pos});
}
void Input::pointerUp(int32_t finger) {
    // The release happens where this finger was last seen: its latest event
    // since the frame began, else its touch, else the mouse.
    Vec2 pos = mousePosition_;
    bool seen = false;
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
        if (it->fingerId == finger) {
            pos = it->position;
            seen = true;
            break;
        }
    if (!seen)
        if (const Touch* t = findTouch(finger)) pos = t->position;
    pending_.push_back({PointerEvent::Type::Up, finger, pos});
}

void Input::beginFrame() {
    // A key pressed and released between two frames still counts as down (and
    // held) for exactly one frame and up the next (the scenario runner's `key`
    // relies on it); a release then a new press gives both edges at once.
    if (!keysSettled_) {
        bool edges = false;
        for (size_t i = 0; i < kKeys; ++i) {
            down_[i] = pendingDown_[i];
            up_[i] = pendingUp_[i] || carryUp_[i];
            held_[i] = rawHeld_[i] || pendingDown_[i];
            carryUp_[i] = tapUp_[i];
            pendingDown_[i] = pendingUp_[i] = tapUp_[i] = false;
            edges = edges || down_[i] || up_[i] || carryUp_[i];
        }
        // Edges last one frame: the frame after them works the keys again.
        keysSettled_ = !edges;
    }

    // Touches that ended last frame disappear; the rest become stationary.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    for (int32_t f : endedFingers_)
        for (auto& t : touches_)
            if (t.fingerId == f) t.phase = TouchPhase::Ended;
    endedFingers_.clear();
    events_.clear();
    events_.swap(pending_);
    for (const PointerEvent& e : events_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        switch (e.type) {
            case PointerEvent::Type::Down:
                if (it == touches_.end()) {
                    touches_.push_back({e.fingerId, e.position, {0, 0}, TouchPhase::Began});
                } else {
                    it->position = e.position;
                }
                break;
            case PointerEvent::Type::Move:
                if (it != touches_.end()) {
                    it->deltaPosition += e.position - it->position;
                    it->position = e.position;
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case PointerEvent::Type::Up:
                // A tap between two frames must still show its touch-down.
                if (it != touches_.end() && it->phase == TouchPhase::Began)
                    endedFingers_.push_back(it->fingerId);
                else if (it != touches_.end())
                    it->phase = TouchPhase::Ended;
                break;
        }
        if (e.fingerId == 0) mousePosition_ = e.position;
    }
}

bool Input::anyKeyDown() const {
    return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

float Input::getAxisRaw(std::string_view axis) const {
    float v = 0;
    if (axis == "Horizontal") {
        if (getKey(Key::Left) || getKey(Key::A)) v -= 1;
        if (getKey(Key::Right) || getKey(Key::D)) v += 1;
    } else if (axis == "Vertical") {
        if (getKey(Key::Down) || getKey(Key::S)) v -= 1;
        if (getKey(Key::Up) || getKey(Key::W)) v += 1;
    }
    return v;
}

const Touch* Input::findTouch(int32_t finger) const {
    for (auto& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

bool Input::getMouseButtonDown(int b) const {
    const Touch* t = b == 0 ? findTouch(0) : nullptr;
    return t && t->phase == TouchPhase::Began;
}
bool Input::getMouseButtonUp(int b) const {
    const Touch* t = b == 0 ? findTouch(0) : nullptr;
    return t && t->phase == TouchPhase::Ended;
}

}  // namespace eng
