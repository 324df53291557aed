#pragma once
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

// A kept line. `text` points into the log's own storage: it stays valid until
// the line is pushed out by newer ones or the log is cleared, so copy it to
// keep it longer.
struct LogLine {
    LogLevel level;
    std::string_view text;
};

// The kept lines, oldest first; a view over the log's ring that reads what is
// there at the moment it is used.
class LogLines {
public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = LogLine;
        using difference_type = std::ptrdiff_t;
        using pointer = const LogLine*;
        using reference = const LogLine&;
        iterator() = default;
        iterator(const LogLine* ring, size_t capacity, size_t first, size_t i)
            : ring_(ring), capacity_(capacity), first_(first), i_(i) {}
        reference operator*() const { return ring_[(first_ + i_) % capacity_]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        iterator& operator++() { ++i_; return *this; }
        iterator operator++(int) { iterator t = *this; ++i_; return t; }
        iterator& operator--() { --i_; return *this; }
        iterator operator--(int) { iterator t = *this; --i_; return t; }
        iterator& operator+=(difference_type n) { i_ = static_cast<size_t>(static_cast<difference_type>(i_) + n); return *this; }
        iterator& operator-=(difference_type n) { return *this += -n; }
        friend iterator operator+(iterator a, difference_type n) { return a += n; }
        friend iterator operator+(difference_type n, iterator a) { return a += n; }
        friend iterator operator-(iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const iterator& a, const iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const iterator& a, const iterator& b) { return a.i_ <=> b.i_; }

    private:
        const LogLine* ring_ = nullptr;
        size_t capacity_ = 1, first_ = 0, i_ = 0;
    };

    LogLines(const LogLine* ring, size_t capacity, size_t first, size_t count)
        : ring_(ring), capacity_(capacity), first_(first), count_(count) {}
    iterator begin() const { return {ring_, capacity_, first_, 0}; }
    iterator end() const { return {ring_, capacity_, first_, count_}; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const LogLine& operator[](size_t i) const { return begin()[static_cast<std::ptrdiff_t>(i)]; }
    const LogLine& front() const { return (*this)[0]; }
    const LogLine& back() const { return (*this)[count_ - 1]; }

private:
    const LogLine* ring_;
    size_t capacity_, first_, count_;
};

// The game's only diagnostics. Lines go to stderr and are kept in memory so the
// scenario runner and tests can read what the game said.
//
// Keeping a line costs no allocation: the lines live in a ring of records over
// one ring of text made once, so a line logged every few seconds in play (or
// every frame) never reaches the heap.
class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    static LogLines lines();
    static void clear();
    // Lines below this level are kept but not printed (tests keep stderr quiet).
    static void setEchoLevel(LogLevel level);
    // Memory is bounded: the oldest lines go first past this many lines, or
    // when the text of the kept lines would pass kTextBytes.
    static constexpr size_t kMaxKept = 20000;
    static constexpr size_t kTextBytes = size_t{2} << 20;
    // A longer line is kept cut to this many bytes (it is printed whole).
    static constexpr size_t kMaxLineBytes = 16384;
};

const char* logLevelName(LogLevel level);

}  // namespace eng
