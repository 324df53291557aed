#pragma once
#include <memory>
#include <string>

namespace eng {

class World;

// What the keycard program needs of a window: the rendering module implements
// it and installs a factory (from a static initialiser), so the program opens
// a window when one is built in and says that none is available otherwise.
class WindowHost {
public:
    struct Options {
        std::string screenshot;    // PNG to write, empty for none
        double screenshotAt = -1;  // game seconds of the frame to write
        bool frameStats = false;   // report frame times at the end
        double frameStatsFrom = 0; // real seconds of the run before frames count
        // Object path of a virtual camera whose view the screenshot shows
        // instead of the main camera's; empty for the main camera.
        std::string screenshotCamera;
        int width = 1280;  // the window's size in pixels
        int height = 720;
    };
    using Factory = std::unique_ptr<WindowHost> (*)();

    virtual ~WindowHost() = default;
    // Opens the window for `world` (after its first scene is loaded); false
    // with `error` when it cannot.
    virtual bool open(World& world, const Options& options, std::string& error) = 0;
    // One frame: platform events into the world's input, a world step on the
    // real clock, drawing. False once the window is closed or its work (a
    // screenshot) is done; the program then ends with exitStatus().
    virtual bool frame(World& world) = 0;
    // After a failed open: 2 when no window can be opened here at all (no
    // display), else 1 or 0.
    virtual int exitStatus() const { return 0; }
    // At the end of the run: prints what was asked for in Options (frame
    // times and peak memory) on stdout.
    virtual void report() const {}
    // A screenshot was asked for and its frame has not come (the run ended first).
    virtual bool screenshotPending() const { return false; }

    static void setFactory(Factory f);
    static Factory factory();
};

}  // namespace eng
