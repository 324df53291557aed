/*
 * Loads a flat JSON file into a map of text values and reads them back in two styles. The get
 * functions fall back to the caller's default when a key is absent or its text does not parse,
 * while the read and require functions report a wrong value through error, worded with where().
 * load() fills a separate map and moves it in last, so a failed load leaves the earlier settings
 * in place.
 */
#include "platform/scene/Settings.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {

bool Settings::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Passing false turns exceptions off, so malformed text gives a discarded value to test for
    // instead of a throw.
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        error = path + ": malformed JSON";
        return false;
    }
    if (!j.is_object()) {
        error = path + ": expected an object of settings";
        return false;
    }
    std::map<std::string, std::string, std::less<>> values;
    for (auto& [k, v] : j.items()) {
        // Values become text here: true is kept as "true" and 30 as "30", and the readers parse
        // them again. A null, array or nested object refuses the whole file.
        if (v.is_string()) values[k] = v.get<std::string>();
        else if (v.is_boolean()) values[k] = v.get<bool>() ? "true" : "false";
        else if (v.is_number()) values[k] = v.dump();
        else {
            error = path + ": setting \"" + k + "\" is not a string, number or boolean";
            return false;
        }
    }
    values_ = std::move(values);
    path_ = path;
    return true;
}

std::string Settings::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(def) : it->second;
}

// The whole text must be a number: "2.5" gives 2.5, while "12px" stops the parse early and gives
// def.
double Settings::getNumber(std::string_view key, double def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    double d = def;
    const std::string& s = it->second;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() ? d : def;
}

// Takes "1" and "0" besides the words, unlike readBool, which refuses them.
bool Settings::getBool(std::string_view key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return def;
}

std::string Settings::where(std::string_view key) const {
    return (path_.empty() ? std::string("settings") : path_) + ": setting \"" + std::string(key) + "\"";
}

bool Settings::readNumber(std::string_view key, double& out, std::string& error) const {
    auto it = values_.find(key);
    if (it == values_.end()) return true;
    const std::string& s = it->second;
    // Parsing into a local keeps out unchanged when the value is refused.
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        error = where(key) + " wants a number, not \"" + s + "\"";
        return false;
    }
    out = d;
    return true;
}

bool Settings::readBool(std::string_view key, bool& out, std::string& error) const {
    auto it = values_.find(key);
    if (it == values_.end()) return true;
    if (it->second == "true") out = true;
    else if (it->second == "false") out = false;
    else {
        error = where(key) + " wants true or false, not \"" + it->second + "\"";
        return false;
    }
    return true;
}

// Succeeds for any stored value, since all are text: a number 30 in the file reads as "30".
bool Settings::readString(std::string_view key, std::string& out, std::string& error) const {
    auto it = values_.find(key);
    if (it == values_.end()) return true;
    out = it->second;
    return true;
}

bool Settings::requireString(std::string_view key, std::string& out, std::string& error) const {
    auto it = values_.find(key);
    // A key set to an empty string counts as missing here, unlike in readString.
    if (it == values_.end() || it->second.empty()) {
        error = where(key) + " is missing";
        return false;
    }
    out = it->second;
    return true;
}

}  // namespace eng
