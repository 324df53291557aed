#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// The key-value preference store: integer and float entries, kept in a JSON
// file. Writes are collected and flushed once at the end of a frame (and on
// save/quit) by writing a temporary file and renaming it over the old one, so
// a crash never leaves a half-written store. A damaged file is moved aside
// (".damaged") with a warning and the game starts from defaults.
class PrefStore {
public:
    // Empty path: memory only (tests).
    void open(std::string path);
    const std::string& path() const { return path_; }

    int32_t getInt(std::string_view key, int32_t def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    bool hasKey(std::string_view key) const;
    void setInt(std::string_view key, int32_t v);
    void setFloat(std::string_view key, float v);
    void deleteKey(std::string_view key);
    void deleteAll();

    bool dirty() const { return dirty_; }
    // Writes pending changes; false (with a log line) when the file cannot be written.
    bool save();
    const std::map<std::string, std::variant<int32_t, float>, std::less<>>& entries() const { return entries_; }

    // The default location: $XDG_DATA_HOME/keycard or ~/.local/share/keycard.
    static std::string defaultDataDir();

private:
    std::string path_;
    std::map<std::string, std::variant<int32_t, float>, std::less<>> entries_;
    bool dirty_ = false;
};

}  // namespace eng
