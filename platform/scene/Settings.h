#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/World.h"

namespace eng {

// Per-build settings (advertising keys, tokens, ad units): a flat JSON object
// of strings, numbers and booleans given to the program with --settings. The
// program adds it to the world, so services read it with
// `world.system<eng::Settings>()`. Values are kept as text. The program
// itself reads "networkReachable" (default true) into the world.
class Settings : public EngineSystem {
public:
    // Replaces the current values; false with `error` (file and problem) when
    // the file cannot be read or is not a flat object. Nothing changes then.
    bool load(const std::string& path, std::string& error);
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::string getString(std::string_view key, std::string_view def = {}) const;
    double getNumber(std::string_view key, double def = 0) const;
    bool getBool(std::string_view key, bool def = false) const;
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

    // Strict readers for settings a build must get right: an absent key
    // leaves `out` as it is (optional) or is an error (required); a value of
    // the wrong kind is an error. Errors name the file and the key.
    bool readNumber(std::string_view key, double& out, std::string& error) const;
    bool readBool(std::string_view key, bool& out, std::string& error) const;
    bool readString(std::string_view key, std::string& out, std::string& error) const;
    bool requireString(std::string_view key, std::string& out, std::string& error) const;
    // "FILE: setting \"KEY\"" for messages; the file reads "settings" when none was loaded.
    std::string where(std::string_view key) const;
    const std::string& path() const { return path_; }
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

private:
    std::string path_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace eng
