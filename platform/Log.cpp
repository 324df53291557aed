#include "platform/Log.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace eng {
namespace {

// Records and text are both rings, filled in the same order: the oldest
// line's text always starts where the next line's text is about to go (or
// just after it), so making room means dropping the oldest lines until the
// bytes needed are free.
struct Store {
    std::unique_ptr<LogLine[]> ring{new LogLine[Log::kMaxKept]};
    std::unique_ptr<char[]> text{new char[Log::kTextBytes]};
    size_t first = 0, count = 0;  // records
    size_t cursor = 0;            // where the next line's text goes

    size_t offsetOf(const LogLine& l) const { return static_cast<size_t>(l.text.data() - text.get()); }

    // Drops the oldest lines whose text lies in [from, to).
    void dropIn(size_t from, size_t to) {
        while (count > 0) {
            const LogLine& oldest = ring[first];
            const size_t at = offsetOf(oldest);
            const size_t end = at + oldest.text.size() + 1;
            if (!(at < to && from < end)) break;
            first = (first + 1) % Log::kMaxKept;
            --count;
        }
    }

    void push(LogLevel level, std::string_view s) {
        if (s.size() > Log::kMaxLineBytes) s = s.substr(0, Log::kMaxLineBytes);
        // Each line is stored with a terminating zero, so even an empty one
        // takes a byte and every line has a place of its own in the ring.
        const size_t n = s.size() + 1;
        if (count == Log::kMaxKept) {
            first = (first + 1) % Log::kMaxKept;
            --count;
        }
        if (cursor + n > Log::kTextBytes) {
            // What is left at the end is skipped, and the lines there are the
            // oldest: they go before the start is written over.
            dropIn(cursor, Log::kTextBytes);
            cursor = 0;
        }
        dropIn(cursor, cursor + n);
        if (!s.empty()) std::memcpy(text.get() + cursor, s.data(), s.size());
        text[cursor + s.size()] = '\0';
        ring[(first + count) % Log::kMaxKept] = {level, std::string_view(text.get() + cursor, s.size())};
        ++count;
        cursor += n;
    }
};

Store& store() {
    static Store s;
    return s;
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
    store().push(level, text);
    if (level >= g_echo)
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
}

LogLines Log::lines() {
    const Store& s = store();
    return {s.ring.get(), kMaxKept, s.first, s.count};
}

void Log::clear() {
    Store& s = store();
    s.first = s.count = s.cursor = 0;
}
void Log::setEchoLevel(LogLevel level) { g_echo = level; }
}  // namespace eng
