#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// The key-value preference store: integer and float entries, kept in a JSON
// file. Writes are collected and flushed once at the end of a frame (and on
// save/quit) by writing a temporary file and renaming it over the old one, so
// a crash never leaves a half-written store; the temporary file of a run
// killed mid-write is removed by the next start. A damaged file is moved aside
// (".damaged") with a warning and the game starts from defaults.
//
// Only what the store can read back is ever written: floats are finite (a
// non-finite value is refused with an error and the key keeps its old value),
// integers are 32-bit. A number in the file that fits neither type is dropped
// with a warning naming the file and key; the rest of the file is kept.
// A symbolic link at the path is written through to its target, the file keeps
// its permission bits, and a file the user may not write is never replaced
// (the run keeps its settings in memory). A store that cannot be written says
// so once and says again when a write succeeds.
class PrefStore {
public:
    // Empty path: memory only (tests).
    void open(std::string path);
    const std::string& path() const { return path_; }

    // An entry stored as a float that holds a whole number of at most 2^24
    // reads as that integer (a hand-edited "2.0"); any other float reads as
    // `def`, with one warning per key.
    int32_t getInt(std::string_view key, int32_t def = 0) const;
    // An integer entry reads as its value converted to float.
    float getFloat(std::string_view key, float def = 0.0f) const;
    bool hasKey(std::string_view key) const;
    void setInt(std::string_view key, int32_t v);
    // A NaN or infinity is refused with an error; the key keeps its value.
    void setFloat(std::string_view key, float v);
    void deleteKey(std::string_view key);
    void deleteAll();

    bool dirty() const { return dirty_; }
    // Writes pending changes; false when the file cannot be written (logged
    // once until a write succeeds again).
    bool save();
    // True while the last write failed.
    bool failing() const { return failing_; }
    const std::map<std::string, std::variant<int32_t, float>, std::less<>>& entries() const { return entries_; }

    // The default location: $XDG_DATA_HOME/keycard or ~/.local/share/keycard.
    static std::string defaultDataDir();

private:
    std::string path_;
    std::map<std::string, std::variant<int32_t, float>, std::less<>> entries_;
    bool dirty_ = false;
    bool failing_ = false;
    unsigned tmpSerial_ = 0;
    // Keys already warned about as unreadable integers (read every frame).
    mutable std::set<std::string, std::less<>> warned_;

    void failed(const std::string& why);
};

}  // namespace eng
