#include "platform/PrefStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"

namespace eng {

namespace fs = std::filesystem;

std::string PrefStore::defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/keycard";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/keycard";
    return ".keycard";
}

void PrefStore::open(std::string path) {
    path_ = std::move(path);
    entries_.clear();
    dirty_ = false;
    if (path_.empty()) return;
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_);
    if (!fs::is_regular_file(path_, ec) || !in) {
        // Not damage we can judge: leave it alone and keep this run in memory.
        Log::error(path_ + ": preference file cannot be read; settings will not be saved this run");
        path_.clear();
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string why;
    try {
        auto j = nlohmann::json::parse(ss.str());
        if (!j.is_object()) {
            why = "top level is not an object";
        } else {
            for (auto& [k, v] : j.items()) {
                if (v.is_number_integer()) {
                    entries_[k] = static_cast<int32_t>(v.get<int64_t>());
                } else if (v.is_number_float()) {
                    entries_[k] = v.get<float>();
                } else {
                    why = "entry \"" + k + "\" is not a number";
                    break;
                }
            }
        }
    } catch (const nlohmann::json::exception& e) {
        why = e.what();
    }
    if (!why.empty()) {
        entries_.clear();
        // A fresh name each time: an older damaged copy is never overwritten.
        std::string aside = path_ + ".damaged";
        for (int n = 1; fs::exists(aside, ec); ++n) aside = path_ + ".damaged." + std::to_string(n);
        fs::rename(path_, aside, ec);
        if (ec) {
            // Saving would overwrite the damaged file: keep this run in memory only.
            Log::error(path_ + ": preference file is damaged (" + why + ") and cannot be moved aside (" +
                       ec.message() + "); settings will not be saved this run");
            path_.clear();
            return;
        }
        Log::warning(path_ + ": preference file is damaged (" + why + "); moved to " + aside +
                     ", starting from defaults");
    }
}

int32_t PrefStore::getInt(std::string_view key, int32_t def) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return def;
}

float PrefStore::getFloat(std::string_view key, float def) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return def;
}

bool PrefStore::hasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void PrefStore::setInt(std::string_view key, int32_t v) {
    auto it = entries_.find(key);
    if (it != entries_.end() && std::holds_alternative<int32_t>(it->second) && std::get<int32_t>(it->second) == v)
        return;
    entries_.insert_or_assign(std::string(key), v);
    dirty_ = true;
}

void PrefStore::setFloat(std::string_view key, float v) {
    auto it = entries_.find(key);
    if (it != entries_.end() && std::holds_alternative<float>(it->second) && std::get<float>(it->second) == v)
        return;
    entries_.insert_or_assign(std::string(key), v);
    dirty_ = true;
}

void PrefStore::deleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    dirty_ = true;
}

void PrefStore::deleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    dirty_ = true;
}

bool PrefStore::save() {
    if (!dirty_) return true;
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : entries_) {
        if (auto* i = std::get_if<int32_t>(&v))
            j[k] = *i;
        else
            j[k] = std::get<float>(v);
    }
    std::error_code ec;
    fs::path p(path_);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::string tmp = path_ + ".tmp";
    // Written and synced to a temporary file, then renamed over the store: a
    // crash at any point leaves either the old file or the new one whole.
    const std::string text = j.dump(2) + "\n";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) done += static_cast<size_t>(w);
    }
    if (ok) ok = ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
        Log::error(path_ + ": cannot write preference file: " + std::strerror(errno));
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, path_, ec);
    if (ec) {
        Log::error(path_ + ": cannot replace preference file: " + ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace eng
