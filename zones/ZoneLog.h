#pragma once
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
    static const std::vector<std::string>& lines() { return lines_; }
    static void clear() { lines_.clear(); }

private:
    static inline std::vector<std::string> lines_;
};
