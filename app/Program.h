#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class World;
class SceneLoader;
}  // namespace eng

struct ProgramOptions {
    bool help = false;
    bool headless = false;
    std::string scenario;
    std::string dump;
    std::string prefs;     // empty: the default location
    std::string settings;
    std::string data;      // empty: $KEYCARD_DATA, else "assets"
    bool seedGiven = false;
    uint64_t seed = 0;
    std::string screenshot;
    double screenshotAt = -1;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool frameStats = false;
    double frameStatsFrom = 0;  // seconds of the run before frames count
    std::string screenshotCamera;  // a virtual camera's object path; empty: the main camera
};

// The keycard program: start-up at build index 0, the main loop, and a
// scenario run when one is given. Tests run it in-process.
class Program {
public:
    // Parses the command line (without the program name). Returns -1 to go on,
    // otherwise the exit status: 0 after --help (usage in `message`), 2 for an
    // unknown flag or a bad value (a one-line reason in `message`).
    static int parseArgs(const std::vector<std::string>& args, ProgramOptions& options, std::string& message);
    static std::string usage();

    explicit Program(ProgramOptions options);
    ~Program();

    // Runs to the end (the scenario's, or until asked to quit) and returns the
    // exit status; what went wrong is on stderr.
    int run();
    // The world of the run, for tests that look at it afterwards.
    eng::World& world() { return *world_; }

private:
    int startUp();
    int runHeadless();
    int runWindow();
    void finish(int& status);

    ProgramOptions options_;
    std::unique_ptr<eng::World> world_;
    std::unique_ptr<eng::SceneLoader> loader_;
};
