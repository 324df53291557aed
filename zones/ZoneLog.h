#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Component;
class GameObject;
}  // namespace eng

// What the trigger zones did, oldest first, one line each "ZONE TAG"
// (the zone's object path and the tag of the object that set it off), so a
// scripted play can check which zone fired for what, in order. Written only
// when a zone acts, never per frame.
class ZoneLog {
public:
    static void fired(const eng::Component& zone, const eng::GameObject& by);
    static void fired(const eng::Component& zone, std::string_view tag);
    static std::span<const std::string> lines() { return {lines_.data(), count_}; }
    static void clear() { count_ = 0; }

private:
    // Slots are written over, not made anew, so once a play has warmed them
    // a zone firing allocates nothing.
    static inline std::vector<std::string> lines_;
    static inline size_t count_ = 0;
    static inline std::string logLine_;
};
