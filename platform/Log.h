#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The game's only diagnostics. Lines go to stderr and are kept in memory so the
// scenario runner and tests can read what the game said.
class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    static const std::vector<LogLine>& lines();
    static void clear();
    // Lines below this level are kept but not printed (tests keep stderr quiet).
    static void setEchoLevel(LogLevel level);
    // Memory is bounded: the oldest lines go first past this many.
    static constexpr size_t kMaxKept = 20000;
};

const char* logLevelName(LogLevel level);

}  // namespace eng
