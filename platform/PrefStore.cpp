#include "platform/PrefStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Assert.h"
#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

namespace fs = std::filesystem;

namespace {

// Reads a whole file that must be a regular file. Opened without blocking, and
// checked through the open descriptor, so a named pipe or a device at the path
// is refused at once instead of waiting for a writer.
bool readRegularFile(const std::string& path, std::string& out, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return false;
    }
    out.clear();
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// The file a save really replaces: symbolic links are followed, so a store
// kept elsewhere through a link stays a link. A chain that does not end (a
// loop) is left as it is and the write fails on it.
fs::path resolveLinks(const fs::path& p) {
    fs::path at = p;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
        fs::path to = fs::read_symlink(at, ec);
        if (ec) break;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return at;
}

bool wholeInt32(double d, int32_t& out) {
    if (!std::isfinite(d) || d != std::floor(d)) return false;
    if (d < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        d > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

// A run killed between creating its temporary file and renaming it leaves
// that file behind: removed by the next run once no process of that number
// lives, so a live run sharing the store keeps the file it is writing. The
// name is "<store>.tmp.<pid>.<serial>", as save() makes it.
// In the browser the store's folder is a copy in memory of the page's
// storage: the page writes it back after every change, or a reload loses it.
void persist() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.keycardPersist) Module.keycardPersist();
    });
#endif
}

void removeDeadRunsTemporaries(const fs::path& target) {
    std::error_code ec;
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ".tmp.";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || dot + 1 == rest.size()) continue;
        if (rest.find_first_not_of("0123456789.") != std::string::npos) continue;
        const long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
        if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code rm;
        if (fs::is_regular_file(fs::symlink_status(it->path(), rm))) fs::remove(it->path(), rm);
    }
}

}  // namespace

std::string PrefStore::defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/keycard";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/keycard";
    return ".keycard";
}

void PrefStore::open(std::string path) {
    path_ = std::move(path);
    entries_.clear();
    warned_.clear();
    dirty_ = false;
    failing_ = false;
    if (path_.empty()) return;
    removeDeadRunsTemporaries(resolveLinks(fs::path(path_)));
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path_, ec))) return;
    if (fs::is_symlink(fs::symlink_status(path_, ec)) && !fs::exists(path_, ec)) return;  // a link to a store not made yet
    std::string text, cannot;
    if (!readRegularFile(path_, text, cannot)) {
        // Not damage we can judge: leave it alone and keep this run in memory.
        Log::error(path_ + ": preference file cannot be read (" + cannot + "); settings will not be saved this run");
        path_.clear();
        return;
    }
    std::string why;
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) {
            why = "top level is not an object";
        } else {
            for (auto& [k, v] : j.items()) {
                if (!v.is_number()) {
                    why = "entry \"" + k + "\" is not a number";
                    break;
                }
                const double d = v.get<double>();
                int32_t i = 0;
                if (v.is_number_integer() && wholeInt32(d, i)) {
                    entries_[k] = i;
                } else if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())) {
                    // Kept as a float; an integer read of it falls back with a warning.
                    entries_[k] = static_cast<float>(d);
                } else {
                    Log::warning(path_ + ": entry \"" + k + "\" (" + v.dump() +
                                 ") is too large for the store; it reads as 0");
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
        for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = path_ + ".damaged." + std::to_string(n);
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
        persist();
    }
}

int32_t PrefStore::getInt(std::string_view key, int32_t def) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    // Only a float that holds its integer exactly (up to 2^24) reads as one:
    // past that, 1e12 or -2147483649 could round onto a number in range.
    const float f = std::get<float>(it->second);
    int32_t whole = 0;
    if (std::fabs(f) <= 16777216.0f && wholeInt32(static_cast<double>(f), whole)) return whole;
    if (warned_.find(key) == warned_.end()) {
        warned_.emplace(key);
        Log::warning((path_.empty() ? std::string("preferences") : path_) + ": entry \"" + std::string(key) + "\" (" +
                     std::to_string(f) + ") is not a 32-bit integer; it reads as " + std::to_string(def));
    }
    return def;
}

float PrefStore::getFloat(std::string_view key, float def) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return static_cast<float>(std::get<int32_t>(it->second));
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
    if (!std::isfinite(v)) {
        // Written as null it would make the whole file unreadable next start.
        Log::error("preference \"" + std::string(key) + "\": refused " + std::to_string(v) +
                   " (not a finite number); it keeps its value");
        return;
    }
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

void PrefStore::failed(const std::string& why) {
    // Retried every frame while dirty: one line when it starts failing, not one per try.
    if (!failing_) Log::error(path_ + ": " + why + "; settings are kept in memory and saving is retried");
    failing_ = true;
}

bool PrefStore::save() {
    if (!dirty_) return true;
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : entries_) {
        if (auto* i = std::get_if<int32_t>(&v)) {
            j[k] = *i;
        } else {
            ENG_ASSERT(std::isfinite(std::get<float>(v)), "non-finite float in the preference store");
            j[k] = std::get<float>(v);
        }
    }
    std::error_code ec;
    const fs::path target = resolveLinks(fs::path(path_));
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);

    // An existing file keeps its permission bits, and one the user may not
    // write is not replaced behind their back (a rename would still succeed).
    mode_t mode = 0644;
    bool keepMode = false;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (::access(target.c_str(), W_OK) != 0) {
            failed("cannot write preference file: " + std::string(std::strerror(errno)));
            return false;
        }
        mode = st.st_mode & 07777;
        keepMode = true;
    }

    // Written and synced to a temporary file beside the target, then renamed
    // over it: a crash at any point leaves either the old file or the new one
    // whole. The name is new for each write (O_EXCL), so two runs sharing one
    // store never write into each other's temporary file.
    // A key that is not UTF-8 (a script can name any bytes) is written with
    // replacement characters rather than throwing out of the frame.
    const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = target.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++tmpSerial_);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    bool ok = fd >= 0;
    if (ok && keepMode) ok = ::fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) done += static_cast<size_t>(w);
    }
    if (ok) ok = ::fsync(fd) == 0;
    const int err = errno;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
        failed("cannot write preference file: " + std::string(std::strerror(err)));
        if (fd >= 0) fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        failed("cannot replace preference file: " + ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    persist();
    if (failing_) Log::info(path_ + ": preference file written again; settings are saved");
    failing_ = false;
    dirty_ = false;
    return true;
}

}  // namespace eng
