#include "zones/ZoneLog.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {
constexpr size_t kKept = 512;  // a long play keeps its latest lines
// Room made in every slot up front: a zone's path and a tag fit, so a zone
// that keeps firing (a monster walking in and out) never grows a slot.
constexpr size_t kLineRoom = 128;

void appendPath(std::string& out, const eng::GameObject& o) {
    if (const eng::GameObject* p = o.parent()) {
        appendPath(out, *p);
        out += '/';
    }
    out += o.name();
}
}  // namespace

void ZoneLog::fired(const eng::Component& zone, const eng::GameObject& by) { fired(zone, by.tag()); }

void ZoneLog::fired(const eng::Component& zone, std::string_view tag) {
    // Every slot at the first firing, so the oldest half being moved out of
    // the way later only swaps slots that are already big enough.
    if (lines_.empty()) {
        lines_.resize(kKept);
        for (std::string& l : lines_) l.reserve(kLineRoom);
        logLine_.reserve(2 * kLineRoom);
    }
    if (count_ >= kKept) {
        std::rotate(lines_.begin(), lines_.begin() + kKept / 2, lines_.begin() + static_cast<std::ptrdiff_t>(count_));
        count_ -= kKept / 2;
    }
    std::string& line = lines_[count_++];
    line.clear();
    appendPath(line, zone.gameObject());
    line += ' ';
    line += tag;
    logLine_.assign(zone.className());
    logLine_ += " fired: ";
    logLine_ += line;
    eng::Log::debug(logLine_);
}
