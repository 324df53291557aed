#include "platform/Log.h"

#include <cstdio>

namespace eng {
namespace {
std::vector<LogLine>& store() {
    static std::vector<LogLine> lines;
    return lines;
}
LogLevel g_echo = LogLevel::Debug;
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    auto& lines = store();
    if (lines.size() >= kMaxKept) lines.erase(lines.begin(), lines.begin() + kMaxKept / 10);
    lines.push_back({level, std::string(text)});
    if (level >= g_echo)
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
}

const std::vector<LogLine>& Log::lines() { return store(); }
void Log::clear() { store().clear(); }
void Log::setEchoLevel(LogLevel level) { g_echo = level; }
}  // namespace eng
