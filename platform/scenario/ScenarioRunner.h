#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MathTypes.h"
#include "platform/scenario/ScenarioRegistry.h"
#include "platform/scene/FieldCodec.h"

namespace eng {

class Component;
class World;

// Plays a scenario script against a running world through its real input and
// UI paths. Script: one command a line, tokens split on spaces, "double
// quotes" around a token with spaces, lines starting with # (and anything after
// a lone #) are comments. The whole script is checked before the first command
// runs, so a bad line costs no play time.
//
// Commands (frames are 1/60 s headless, the window's real frames otherwise;
// a command takes at most kMaxSeconds or kMaxFrames, and pointer positions and
// moves stay within kMaxPixels, so every script ends):
//   wait SECONDS            frames until that many unscaled seconds have passed
//   frames N
//   key NAME                down and up before one frame (held for that frame;
//                           the up edge shows on the frame after)
//   hold NAME SECONDS       held for SECONDS, then released and one frame run
//   pointer down X Y | pointer move X Y | pointer up
//                           finger 0, reference pixels; each runs one frame
//   drag DX DY SECONDS      from where the pointer is (the screen centre at
//                           first): down, one even move a frame, up
//   press CLASS.METHOD [N]  clicks the N-th active button bound to it
//   set PATH FIELD VALUE    FIELD may be "a[1].b" or "Class.field"
//   active PATH true|false  switches an object on or off, as a script that
//                           isolates one part of a map needs
//   call PATH METHOD [ARG ...]
//                           a declared operation with as many arguments as
//                           given (up to kMaxMethodArgs): ints, floats,
//                           true/false, strings, object paths
//   pref KEY VALUE          writes a preference before or between frames:
//                           an int or a float as the game declares the key
//                           (ScenarioRegistry::addPrefKey), else as written
//                           ("1" an int, "1.0" a float); saved like any write
//   expect SUBJECT OP VALUE | SUBJECT contains TEXT | SUBJECT count TEXT OP N
//                           subjects: pref KEY, field PATH FIELD, log, and the
//                           registered ones; count counts the lines that hold
//                           TEXT as a whole (not as part of a longer name)
//   dump FILE               the state as JSON (see dumpState)
//
// Statuses: 0 ran to its end with every expectation held; 1 an expectation (or
// a command that depends on the game's state, like `press`) failed and the run
// stopped, message "FILE:LINE: expected ..., got ..."; 2 the script is wrong,
// message "FILE:LINE: reason".
class ScenarioRunner {
public:
    // Advances the world by one frame. The default is a headless frame of
    // 1/60 s; the window passes its own (events, step, draw).
    using StepFn = std::function<void(World&)>;

    // The most one command may take: an hour of play.
    static constexpr double kMaxSeconds = 3600;
    static constexpr int kMaxFrames = 216000;
    // The furthest a pointer position or a drag may reach, reference pixels.
    static constexpr double kMaxPixels = 100000;
    explicit ScenarioRunner(World& world, StepFn step = {});

    ScenarioStatus runFile(const std::string& path);
    // `name` stands for the file in messages.
    ScenarioStatus runText(std::string_view text, const std::string& name);
    // Only the check every run makes before its first command: no frame runs
    // and the world is not touched.
    ScenarioStatus checkText(std::string_view text, const std::string& name) const;

    // ---- for commands and subjects ----
    World& world() { return world_; }
    void runFrames(int n);
    // Runs frames until this many unscaled seconds have passed.
    void runSeconds(double seconds);
    // Where the scripted pointer is (starts at the screen centre).
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    void pointerDown(Vec2 p);
    void pointerMove(Vec2 p);
    void pointerUp();
    // The component named by PATH: an object path (then the first component
    // of the object that has `member`, or the component whose class is the
    // first part of "Class.member"), or a registered class name for the one
    // component of that class. Sets `member` to what is left to look up.
    ScenarioStatus findComponent(const std::string& path, std::string& member, Component*& out);

    // The state as JSON: frame, game time, build index, preferences, the log,
    // the value of every registered subject that reads without arguments
    // (under its name: a string, or an array for a list), and every
    // registered dump section.
    static nlohmann::json dumpState(World& world);
    static bool writeDump(World& world, const std::string& path, std::string& error);

    // Splits one script line into tokens; false with `error` on an unclosed quote.
    static bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& error);

private:
    struct Line {
        int number;
        std::vector<std::string> tokens;
    };
    ScenarioStatus parse(std::string_view text, const std::string& name, std::vector<Line>& lines) const;
    ScenarioStatus check(const Line& line) const;
    ScenarioStatus execute(const Line& line);
    ScenarioStatus expect(const std::vector<std::string>& t);
    ScenarioStatus press(const std::vector<std::string>& t);
    ScenarioStatus subjectValue(const std::string& name, const std::vector<std::string>& args, ScenarioValue& out);
    void step();

    World& world_;
    StepFn step_;
    Vec2 pointer_;
    bool pointerHeld_ = false;
};

}  // namespace eng
