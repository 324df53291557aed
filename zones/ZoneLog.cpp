#include "zones/ZoneLog.h"

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {
constexpr size_t kKept = 512;  // a long play keeps its latest lines
}

void ZoneLog::fired(const eng::Component& zone, const eng::GameObject& by) { fired(zone, by.tag()); }

void ZoneLog::fired(const eng::Component& zone, std::string_view tag) {
    if (lines_.size() >= kKept) lines_.erase(lines_.begin(), lines_.begin() + kKept / 2);
    std::string line = zone.gameObject().path() + " " + std::string(tag);
    eng::Log::debug(std::string(zone.className()) + " fired: " + line);
    lines_.push_back(std::move(line));
}
