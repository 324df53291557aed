#pragma once
// Runs the real keycard binary (built beside the test programs) in a
// temporary folder of its own: the preference file, anything a test writes
// beside it (settings, scenarios) and the program's output all live there,
// and the folder goes when the run object does. Audio and video use SDL's
// dummy and offscreen drivers, so a "window" run needs no display.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace program_run {

namespace fs = std::filesystem;

inline const std::string kRepo = KEYCARD_SOURCE_DIR;

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program under test, beside this test program.
inline fs::path keycardExe() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "keycard";
}

class ProgramRun {
public:
    // A fresh folder "keycard-<name>-<pid>" under the temporary directory;
    // `savedPrefs`, when given, is the preference file the run starts from
    // (otherwise it starts as a fresh installation).
    explicit ProgramRun(const std::string& name, const char* savedPrefs = nullptr)
        : dir_(fs::temp_directory_path() / ("keycard-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (savedPrefs) std::ofstream(prefs()) << savedPrefs;
    }
    ~ProgramRun() { fs::remove_all(dir_); }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const fs::path& dir() const { return dir_; }
    fs::path prefs() const { return dir_ / "prefs.json"; }

    // Plays `scenario` with the shipped assets and this folder's preference
    // file, `args` added to the command line; the status as std::system
    // gives it. Runs headless unless `headless` is false.
    int run(const fs::path& scenario, const std::string& args = "", bool headless = true) const {
        const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " + keycardExe().string() +
                                (headless ? " --headless" : "") + " --data " + kRepo + "/assets --prefs " +
                                prefs().string() + " --scenario " + scenario.string() + (args.empty() ? "" : " ") +
                                args + " > " + (dir_ / "out.txt").string() + " 2>&1";
        return std::system(cmd.c_str());
    }
    // What the last run printed, standard error included.
    std::string output() const { return readAll(dir_ / "out.txt"); }
    // The analytics events the run logged (the file beside the preference
    // file), in order, those `keep` takes; a line that is no event comes back
    // as "not an event: LINE", so the comparison that follows shows it.
    template <class Keep>
    std::vector<std::string> events(Keep keep) const {
        std::vector<std::string> out;
        std::ifstream lines(dir_ / "analytics.jsonl");
        for (std::string line; std::getline(lines, line);) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) {
                out.push_back("not an event: " + line);
                continue;
            }
            std::string name = j["event"].get<std::string>();
            if (keep(name)) out.push_back(std::move(name));
        }
        return out;
    }

private:
    fs::path dir_;
};

}  // namespace program_run
