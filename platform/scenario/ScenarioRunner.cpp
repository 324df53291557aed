/*
 * Runs a text script against a World: its lines wait, feed keys and pointer events, change
 * components and preferences, call operations, dump the state as JSON or test a value. runText()
 * has parse() tokenize and check() all the lines before execute() takes the first, so a line that
 * check() refuses stops the script before a frame has run. execute() relies on those checks when
 * it reads words by index. Time moves on through step(), and the pointer commands share pointer_
 * and pointerHeld_ from line to line. Names that are not built in are looked up in
 * ScenarioRegistry.
 */
#include "platform/scenario/ScenarioRunner.h"

#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Methods.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {

bool parseNumber(std::string_view s, double& out) { return scenarioNumber(s, out); }

// Whole numbers from 0 up: "3.0" stops at the dot, "-1" fails the last test, and a number too big
// for int comes back as an error from from_chars. A leading plus is refused here, unlike in
// parseNumber().
bool parseCount(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

// The last line of the number part of compare() takes whatever is left for >=, so an operator
// added here needs its own branch there.
bool isOp(const std::string& s) { return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">="; }

// The shortest text of a float, as preferences are shown.
std::string floatText(float f) {
    // to_chars without a precision gives the fewest digits that read back as the same float, so
    // 0.1f becomes "0.1" and `expect pref KEY == 0.1` holds; widened to double it would be about
    // 0.1000000015 and differ. No terminating zero is written, so the string is built up to r.ptr.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

std::string quoteIfNeeded(const std::string& s) {
    if (!s.empty() && s.find(' ') == std::string::npos) return s;
    return "\"" + s + "\"";
}

std::string joinTokens(const std::vector<std::string>& t, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to && i < t.size(); ++i) {
        if (!s.empty()) s += ' ';
        s += quoteIfNeeded(t[i]);
    }
    return s;
}

struct NameCollector : FieldVisitor {
    std::vector<std::string> names;
    void visit(const char* name, void*, const FieldType&) override { names.emplace_back(name); }
};

struct MethodFinder : MethodVisitor {
    std::string_view name;
    bool found = false;
    MethodInfo info;
    // With `arity` set, the operation of the name that takes that many
    // arguments wins over the first of the name.
    int arity = -1;
    void visit(const MethodInfo& m) override {
        if (name != m.name) return;
        // Say a call has 2 arguments and the operations of that name take 0, 2 and 2. The first is
        // kept, the second replaces it, and the third is passed over because info already has
        // arity 2. If no arity fits, the first stays, and execute() uses it for the error message.
        if (!found || (arity >= 0 && static_cast<int>(info.arity()) != arity && static_cast<int>(m.arity()) == arity)) {
            info = m;
            found = true;
        }
    }
};

std::string argKindsText(const MethodInfo& m) {
    std::string s;
    for (size_t i = 0; i < m.arity(); ++i) s += std::string(i ? ", " : "") + methodArgKindName(m.kindAt(i));
    return s;
}

// How `pref KEY VALUE` stores VALUE: as the key's declared type, else as
// the value is written ("1" an int, "1.0" or "1e3" a float).
ScenarioPrefKind prefKindFor(const std::string& key, const std::string& value) {
    // The declared kind wins over the spelling: "1" for a key declared Float is stored as a float,
    // and "1.5" for a key declared Int is refused by prefValue().
    if (const ScenarioPrefKind* k = ScenarioRegistry::instance().prefKind(key)) return *k;
    return value.find_first_of(".eE") == std::string::npos ? ScenarioPrefKind::Int : ScenarioPrefKind::Float;
}

bool prefValue(const std::string& key, const std::string& value, ScenarioPrefKind& kind, double& d, std::string& why) {
    kind = prefKindFor(key, value);
    if (!parseNumber(value, d)) {
        why = "\"" + value + "\" is not a number";
        return false;
    }
    // A double holds every 32-bit integer exactly, so these tests are exact and the later cast to
    // int32_t is in range: 2147483647 passes, 2147483648 and 0.5 do not.
    if (kind == ScenarioPrefKind::Int && (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)) {
        why = "\"" + value + "\" is not an int (32 bits) for the int key " + key;
        return false;
    }
    if (kind == ScenarioPrefKind::Float && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        why = "\"" + value + "\" is past float range for " + key;
        return false;
    }
    return true;
}

bool hasField(Component& c, std::string_view name) {
    NameCollector n;
    c.fields(n);
    for (auto& s : n.names)
        if (s == name) return true;
    return false;
}

bool findMethod(Component& c, std::string_view name, MethodInfo* out = nullptr, int arity = -1) {
    MethodFinder f;
    f.name = name;
    f.arity = arity;
    c.methods(f);
    if (f.found && out) *out = f.info;
    return f.found;
}

// The first part of a field path: "map" of "map[1].name".
std::string_view headOf(std::string_view member) {
    size_t cut = member.find_first_of(".[");
    return member.substr(0, cut);
}

// A comparison of what the game holds with what the script expects: as numbers
// when both read as numbers, as text otherwise (only == and != then).
bool compare(const std::string& got, const std::string& op, const std::string& want, bool& comparable) {
    // Numbers compare by value, so "1.0" == "1" holds although the texts differ. With text on
    // either side, as in "abc" < "5", there is no order: `comparable` turns false, and expect()
    // says so in its message.
    double a, b;
    comparable = true;
    if (parseNumber(got, a) && parseNumber(want, b)) {
        if (op == "==") return a == b;
        if (op == "!=") return a != b;
        if (op == "<") return a < b;
        if (op == "<=") return a <= b;
        if (op == ">") return a > b;
        return a >= b;
    }
    if (op == "==") return got == want;
    if (op == "!=") return got != want;
    comparable = false;
    return false;
}

// isalnum is undefined for negative values other than EOF, and char may be signed, so bytes above
// 127 need the cast.
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// TEXT as a whole: "PLAY_LEVEL_001" is not counted in "PLAY_LEVEL_0010".
size_t countWhole(const std::string& line, const std::string& text) {
    // front() and back() below need a character, and an empty match could loop forever: `p = end -
    // 1` would send the search back to the same place.
    if (text.empty()) return 0;
    size_t n = 0;
    for (size_t p = line.find(text); p != std::string::npos; p = line.find(text, p + 1)) {
        const size_t end = p + text.size();
        // A boundary is needed only on a side where the text itself has a word character. "level="
        // is found in "level=3" because it ends in "=", while "level" is not counted in "levels".
        const bool startOk = p == 0 || !wordChar(text.front()) || !wordChar(line[p - 1]);
        const bool endOk = end == line.size() || !wordChar(text.back()) || !wordChar(line[end]);
        if (startOk && endOk) {
            ++n;
            // The loop searches on from p + 1, so this resumes at `end` and counted matches do not
            // overlap: "--" is found twice in "----", not three times. After a refused match the
            // search moves on by one character.
            p = end - 1;
        }
    }
    return n;
}

std::string describe(const ScenarioValue& v) {
    if (!v.isList) return quoteIfNeeded(v.text);
    if (v.items.empty()) return "an empty list";
    // The end of a long list is what the last steps did: show that.
    const size_t shown = std::min<size_t>(v.items.size(), 5);
    // Of 12 lines this shows items 7 to 11, counted from 0. Going through JSON escapes quotes and
    // control characters, and the replace handler substitutes bytes that are not valid UTF-8, on
    // which dump() would otherwise throw.
    nlohmann::json tail = nlohmann::json::array();
    for (size_t i = v.items.size() - shown; i < v.items.size(); ++i) tail.push_back(v.items[i]);
    return std::to_string(v.items.size()) + " lines, the last " + tail.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// An empty `step` gets a default that advances the world by 1/60 second. The pointer starts at the
// centre of the screen, so a `drag` in a script that has not placed the pointer begins there.
ScenarioRunner::ScenarioRunner(World& world, StepFn step)
    : world_(world),
      step_(step ? std::move(step) : StepFn([](World& w) { w.step(1.0 / 60.0); })),
      pointer_(static_cast<float>(world.screenWidth()) / 2, static_cast<float>(world.screenHeight()) / 2) {}

// A carriage return counts as a blank because parse() cuts only at the line feed, which leaves one
// at the end of a CR LF line.
bool ScenarioRunner::tokenize(std::string_view line, std::vector<std::string>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A comment is a token that is just "#", or a line that starts with one;
        // "#ff0000" is a colour, not a comment.
        if (c == '#' && (out.empty() || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) break;
        std::string tok;
        // A quote has a meaning only at the start of a token, and there is no escape: a quoted
        // token can hold blanks and # but no quote, and "" gives an empty token. In a"b the quote
        // is an ordinary character.
        if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) {
                error = "unclosed quote";
                return false;
            }
            tok = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string_view::npos) end = line.size();
            tok = std::string(line.substr(i, end - i));
            i = end;
        }
        out.push_back(std::move(tok));
    }
    return true;
}

ScenarioStatus ScenarioRunner::runFile(const std::string& path) {
    // A folder opens as a stream that reads nothing: an empty script that
    // would pass without running a line.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return ScenarioStatus::bad(path + ": is a folder, not a scenario");
    std::ifstream in(path);
    if (!in) return ScenarioStatus::bad(path + ": cannot read the scenario");
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return ScenarioStatus::bad(path + ": cannot read the scenario");
    return runText(ss.str(), path);
}

// Goes through the same parse() as a run and drops the lines, so it finds what runText() would
// refuse up front, but not what shows only in play, such as a missing object.
ScenarioStatus ScenarioRunner::checkText(std::string_view text, const std::string& name) const {
    std::vector<Line> lines;
    return parse(text, name, lines);
}

// Stops at the first bad line and puts NAME:LINE before its message. Blank and comment lines have
// no tokens and are not stored, so each Line carries its own number for the messages of the run.
ScenarioStatus ScenarioRunner::parse(std::string_view text, const std::string& name, std::vector<Line>& lines) const {
    int number = 0;
    size_t pos = 0;
    // With `<=` the empty piece after a final newline is read as one more line without tokens: for
    // "a\n", of size 2, the second round starts at pos 2. The last line needs no newline, as the
    // break below ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        ++number;
        Line line{number, {}};
        std::string err;
        if (!tokenize(raw, line.tokens, err)) return ScenarioStatus::bad(name + ":" + std::to_string(number) + ": " + err);
        if (!line.tokens.empty()) {
            ScenarioStatus st = check(line);
            if (!st) return {st.code, name + ":" + std::to_string(number) + ": " + st.message};
            lines.push_back(std::move(line));
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return ScenarioStatus::ok();
}

ScenarioStatus ScenarioRunner::runText(std::string_view text, const std::string& name) {
    std::vector<Line> lines;
    if (ScenarioStatus st = parse(text, name, lines); !st) return st;
    for (const Line& line : lines) {
        ScenarioStatus st = execute(line);
        if (!st) return {st.code, name + ":" + std::to_string(line.number) + ": " + st.message};
        // runFrames() and runSeconds() stop once a quit is requested, so the remaining lines would
        // act on a world that no longer steps. A quit during the last line is a normal end;
        // comparing addresses tells whether this is that line.
        if (world_.quitRequested() && &line != &lines.back())
            return ScenarioStatus::failed(name + ":" + std::to_string(line.number) +
                                          ": the program quit before the script ended");
    }
    return ScenarioStatus::ok();
}

// ---- checking --------------------------------------------------------------------

ScenarioStatus ScenarioRunner::check(const Line& line) const {
    // Only the words are judged here: counts, spellings and ranges. Whether an object, field or
    // button exists is left to execute(). t[0] is there because parse() passes on only lines with
    // tokens.
    const auto& t = line.tokens;
    const std::string& cmd = t[0];
    const size_t n = t.size() - 1;
    auto argc = [&](size_t lo, size_t hi, const char* usage) -> ScenarioStatus {
        if (n < lo || n > hi) return ScenarioStatus::bad(std::string("usage: ") + usage);
        return ScenarioStatus::ok();
    };
    auto seconds = [&](const std::string& s) -> ScenarioStatus {
        double d;
        if (!parseNumber(s, d) || d < 0) return ScenarioStatus::bad("\"" + s + "\" is not a number of seconds");
        if (d > kMaxSeconds)
            return ScenarioStatus::bad(s + " seconds is more than a command may take (" +
                                       std::to_string(static_cast<int>(kMaxSeconds)) + ")");
        return ScenarioStatus::ok();
    };
    auto pixels = [&](const std::string& s) -> ScenarioStatus {
        double d;
        if (!parseNumber(s, d)) return ScenarioStatus::bad("\"" + s + "\" is not a number");
        if (std::fabs(d) > kMaxPixels)
            return ScenarioStatus::bad(s + " is further off the screen than a pointer may go (" +
                                       std::to_string(static_cast<int>(kMaxPixels)) + " pixels)");
        return ScenarioStatus::ok();
    };
    auto key = [&](const std::string& s) -> ScenarioStatus {
        if (keyFromName(s) == Key::None) return ScenarioStatus::bad("unknown key \"" + s + "\"");
        return ScenarioStatus::ok();
    };
    // Starts as Ok, so `return st` at the end of a branch accepts the line, and each `!(st = ...)`
    // keeps the first refusal as the answer.
    ScenarioStatus st;
    if (cmd == "wait") {
        if (!(st = argc(1, 1, "wait SECONDS"))) return st;
        return seconds(t[1]);
    }
    if (cmd == "frames") {
        if (!(st = argc(1, 1, "frames N"))) return st;
        int f;
        if (!parseCount(t[1], f)) return ScenarioStatus::bad("\"" + t[1] + "\" is not a number of frames");
        if (f > kMaxFrames)
            return ScenarioStatus::bad(t[1] + " frames is more than a command may take (" + std::to_string(kMaxFrames) + ")");
        return st;
    }
    if (cmd == "key") {
        if (!(st = argc(1, 1, "key NAME"))) return st;
        return key(t[1]);
    }
    if (cmd == "hold") {
        if (!(st = argc(2, 2, "hold NAME SECONDS"))) return st;
        if (!(st = key(t[1]))) return st;
        return seconds(t[2]);
    }
    if (cmd == "pointer") {
        if (n >= 1 && (t[1] == "down" || t[1] == "move")) {
            if (!(st = argc(3, 3, "pointer down|move X Y"))) return st;
            if (!(st = pixels(t[2]))) return st;
            return pixels(t[3]);
        }
        if (n >= 1 && t[1] == "up") return argc(1, 1, "pointer up");
        return ScenarioStatus::bad("usage: pointer down X Y | pointer move X Y | pointer up");
    }
    if (cmd == "drag") {
        if (!(st = argc(3, 3, "drag DX DY SECONDS"))) return st;
        if (!(st = pixels(t[1])) || !(st = pixels(t[2]))) return st;
        return seconds(t[3]);
    }
    if (cmd == "press") {
        if (!(st = argc(1, 2, "press CLASS.METHOD [N]"))) return st;
        size_t dot = t[1].find('.');
        // Both halves need some text: ".Play" and "Shop." are refused. press() splits at the same
        // first dot.
        if (dot == std::string::npos || dot == 0 || dot + 1 == t[1].size())
            return ScenarioStatus::bad("\"" + t[1] + "\" is not CLASS.METHOD");
        int idx;
        if (n == 2 && !parseCount(t[2], idx)) return ScenarioStatus::bad("\"" + t[2] + "\" is not a button index");
        return st;
    }
    if (cmd == "set") return argc(3, 3, "set PATH FIELD VALUE");
    if (cmd == "active") {
        if (!(st = argc(2, 2, "active PATH true|false"))) return st;
        if (t[2] != "true" && t[2] != "false") return ScenarioStatus::bad("\"" + t[2] + "\" is not true or false");
        return st;
    }
    // Two words for the path and the operation, then at most kMaxMethodArgs arguments, which is
    // the size of the array execute() fills without a bounds test of its own. How many the
    // operation takes is known only once the component is found.
    if (cmd == "call") return argc(2, 2 + kMaxMethodArgs, "call PATH METHOD [ARGUMENT ...]");
    if (cmd == "pref") {
        if (!(st = argc(2, 2, "pref KEY VALUE"))) return st;
        ScenarioPrefKind kind;
        double d;
        std::string why;
        if (!prefValue(t[1], t[2], kind, d, why)) return ScenarioStatus::bad(why);
        return st;
    }
    if (cmd == "dump") return argc(1, 1, "dump FILE");
    if (cmd == "expect") {
        const char* usage = "usage: expect SUBJECT OP VALUE | expect SUBJECT contains TEXT | expect SUBJECT count TEXT OP N";
        if (n < 3) return ScenarioStatus::bad(usage);
        const size_t last = t.size() - 1;
        size_t subjectEnd;
        // The line is read from its end because a subject may have arguments of its own. `expect
        // log count PLAY == 2` has 6 tokens with "count" at t[2], so subjectEnd is 2 and there are
        // no arguments. `expect field a/b hp == 3` also has 6, but t[2] is the path, so it takes
        // the branch below with subjectEnd 4 and 2 arguments.
        if (t.size() >= 6 && t[last - 3] == "count" && isOp(t[last - 1])) {
            int c;
            if (!parseCount(t[last], c)) return ScenarioStatus::bad("\"" + t[last] + "\" is not a count");
            subjectEnd = last - 3;
        } else if (t[last - 1] == "contains" || isOp(t[last - 1])) {
            subjectEnd = last - 1;
        } else {
            return ScenarioStatus::bad(usage);
        }
        if (subjectEnd < 2) return ScenarioStatus::bad(usage);
        const std::string& subject = t[1];
        const size_t args = subjectEnd - 2;
        // The built-in subjects are matched before the registry, here and in subjectValue(), so a
        // subject registered as pref, field or log is not reached by `expect`.
        if (subject == "pref") return args == 1 ? st : ScenarioStatus::bad("usage: expect pref KEY ...");
        if (subject == "field") return args == 2 ? st : ScenarioStatus::bad("usage: expect field PATH FIELD ...");
        if (subject == "log") return args == 0 ? st : ScenarioStatus::bad("usage: expect log contains|count ...");
        const ScenarioRegistry& reg = ScenarioRegistry::instance();
        if (!reg.subject(subject)) return ScenarioStatus::bad("unknown subject \"" + subject + "\"");
        if (const ScenarioCheck* c = reg.subjectCheck(subject))
            return (*c)(std::vector<std::string>(t.begin() + 2, t.begin() + static_cast<std::ptrdiff_t>(subjectEnd)));
        return st;
    }
    const ScenarioRegistry& reg = ScenarioRegistry::instance();
    // Registered commands come after the built-in ones, so registering a built-in name does not
    // replace it.
    if (reg.command(cmd)) {
        if (const ScenarioCheck* c = reg.commandCheck(cmd)) return (*c)(std::vector<std::string>(t.begin() + 1, t.end()));
        return st;
    }
    return ScenarioStatus::bad("unknown command \"" + cmd + "\"");
}

// ---- running ---------------------------------------------------------------------

void ScenarioRunner::step() { step_(world_); }

void ScenarioRunner::runFrames(int n) {
    for (int i = 0; i < n && !world_.quitRequested(); ++i) step();
}

void ScenarioRunner::runSeconds(double seconds) {
    double elapsed = 0;
    // 1e-9 absorbs rounding in the sum: sixty steps of 1/60 may add up to a hair under 1, and
    // `wait 1` would then run a 61st frame. The time added is what the world reports for the
    // frame, so another step length changes the number of frames, not the wait. Zero seconds run
    // no frame.
    while (elapsed + 1e-9 < seconds && !world_.quitRequested()) {
        uint64_t before = world_.frameCount();
        step();
        if (world_.frameCount() == before) break;  // a step that does not advance would spin forever
        elapsed += world_.time().unscaledDeltaTime;
    }
}

void ScenarioRunner::pointerDown(Vec2 p) {
    pointer_ = p;
    pointerHeld_ = true;
    world_.input().pointerDown(0, p);
}

void ScenarioRunner::pointerMove(Vec2 p) {
    pointer_ = p;
    world_.input().pointerMove(0, p);
}

// pointer_ keeps its place, so a following `drag` starts where the pointer was let go.
void ScenarioRunner::pointerUp() {
    pointerHeld_ = false;
    world_.input().pointerUp(0);
}

// Resolves the PATH of `set`, `call` and `expect field` in one of three ways: as a class with one
// component in the scene, by a CLASS. prefix on the member, or as the first component of the
// object that has the member. `member` changes only for the prefix: "Button.interactable" comes
// back as "interactable".
ScenarioStatus ScenarioRunner::findComponent(const std::string& path, std::string& member, Component*& out) {
    out = nullptr;
    if (path.find('/') == std::string::npos && ComponentRegistry::instance().find(path)) {
        std::vector<Component*> all, found;
        world_.findComponents<Component>(all, true);
        for (Component* c : all)
            if (path == c->className()) found.push_back(c);
        if (found.size() == 1) {
            out = found[0];
            return ScenarioStatus::ok();
        }
        if (found.size() > 1)
            return ScenarioStatus::failed(std::to_string(found.size()) + " components of class " + path +
                                          " are in the scene; name one by its object path");
        // The word may also be the name of an object. When no component of the class is in the
        // scene, the lookup goes on with it as an object path, and it is an error only if that
        // finds nothing either.
        if (!world_.find(path)) return ScenarioStatus::failed("no " + path + " in the scene");
    }
    GameObject* o = world_.find(path);
    if (!o) return ScenarioStatus::failed("no object at \"" + path + "\"");
    // The dot may also belong to a nested field. If no component has the part before it as its
    // class name, "map.name" goes on whole to the search below, which looks for "map".
    if (size_t dot = member.find('.'); dot != std::string::npos) {
        std::string cls = member.substr(0, dot);
        for (auto& c : o->components())
            if (cls == c->className()) {
                out = c.get();
                member = member.substr(dot + 1);
                return ScenarioStatus::ok();
            }
    }
    std::string_view head = headOf(member);
    // Components are tried in their order on the object, so when two have the member the first is
    // taken; the CLASS. prefix picks the other.
    for (auto& c : o->components())
        if (hasField(*c, head) || findMethod(*c, head)) {
            out = c.get();
            return ScenarioStatus::ok();
        }
    return ScenarioStatus::bad("no component of \"" + path + "\" has a field or operation \"" + std::string(head) + "\"");
}

ScenarioStatus ScenarioRunner::execute(const Line& line) {
    // The line has passed check(), so the number of words is not tested again, and the results of
    // parseNumber() and parseCount() are ignored where check() has tried the same word.
    const auto& t = line.tokens;
    const std::string& cmd = t[0];
    double d = 0, e = 0;
    if (cmd == "wait") {
        parseNumber(t[1], d);
        runSeconds(d);
    } else if (cmd == "frames") {
        int f = 0;
        parseCount(t[1], f);
        runFrames(f);
    } else if (cmd == "key") {
        // Down and up before one frame: the input shows it held for that frame.
        Key k = keyFromName(t[1]);
        world_.input().pressKey(k);
        world_.input().releaseKey(k);
        runFrames(1);
    } else if (cmd == "hold") {
        Key k = keyFromName(t[1]);
        parseNumber(t[2], d);
        world_.input().pressKey(k);
        runSeconds(d);
        // The frame after the release lets the game see the key up. For 0 seconds runSeconds()
        // runs nothing, and press and release both fall before that one frame, as in `key`.
        world_.input().releaseKey(k);
        runFrames(1);
    } else if (cmd == "pointer") {
        if (t[1] == "up") {
            pointerUp();
        } else {
            parseNumber(t[2], d);
            parseNumber(t[3], e);
            Vec2 p(static_cast<float>(d), static_cast<float>(e));
            if (t[1] == "down") pointerDown(p);
            else pointerMove(p);
        }
        runFrames(1);
    } else if (cmd == "drag") {
        double s = 0;
        parseNumber(t[1], d);
        parseNumber(t[2], e);
        parseNumber(t[3], s);
        // Down at the pointer, then one even move a frame, then up: the same
        // events a finger gives.
        const Vec2 from = pointer_, delta(static_cast<float>(d), static_cast<float>(e));
        // Moves are counted at 60 a second: 0.5 gives 30. For 0 there is still one, so the pointer
        // reaches its end and the division below is not by zero.
        const int frames = std::max(1, static_cast<int>(std::lround(s * 60.0)));
        // After a `pointer down` line the same touch is dragged on without a second press.
        // Otherwise the press gets a frame of its own at the starting point before the first move.
        if (!pointerHeld_) {
            pointerDown(from);
            runFrames(1);
        }
        for (int i = 1; i <= frames && !world_.quitRequested(); ++i) {
            // Each place is worked out from `from` and not from the previous place, so rounding
            // does not add up, and the last move has the factor 1.
            pointerMove(from + delta * (static_cast<float>(i) / static_cast<float>(frames)));
            runFrames(1);
        }
        pointerUp();
        runFrames(1);
    } else if (cmd == "press") {
        return press(t);
    } else if (cmd == "set") {
        // A copy, because findComponent() may cut a class prefix off it.
        std::string member = t[2];
        Component* c = nullptr;
        if (ScenarioStatus st = findComponent(t[1], member, c); !st) return st;
        std::string err;
        FieldSlot slot = FieldCodec::find(*c, member, err);
        if (!slot) return ScenarioStatus::bad(err);
        WorldFieldResolver resolver(world_);
        if (!FieldCodec::fromText(t[3], slot.ptr, *slot.type, resolver, err))
            return ScenarioStatus::bad("cannot set " + std::string(c->className()) + "." + member + ": " + err);
    } else if (cmd == "active") {
        GameObject* o = world_.find(t[1]);
        if (!o) return ScenarioStatus::failed("no object " + t[1]);
        o->setActive(t[2] == "true");
    } else if (cmd == "pref") {
        ScenarioPrefKind kind;
        std::string why;
        // check() has accepted this pair, so the call is made for `kind` and `d`, which are in
        // range for the casts below.
        prefValue(t[1], t[2], kind, d, why);
        if (kind == ScenarioPrefKind::Int) world_.prefs().setInt(t[1], static_cast<int32_t>(d));
        else world_.prefs().setFloat(t[1], static_cast<float>(d));
    } else if (cmd == "call") {
        std::string member = t[2];
        Component* c = nullptr;
        if (ScenarioStatus st = findComponent(t[1], member, c); !st) return st;
        const size_t given = t.size() - 3;
        MethodInfo m;
        // The number of arguments picks among operations of the same name. When none fits, m is
        // the first of that name, and the test below turns its arity and kinds into the message.
        if (!findMethod(*c, member, &m, static_cast<int>(given)))
            return ScenarioStatus::bad(std::string(c->className()) + " has no operation \"" + member + "\"");
        if (m.arity() != given) {
            const std::string op = std::string(c->className()) + "." + member;
            if (m.arity() == 0) return ScenarioStatus::bad(op + " takes no argument");
            if (m.arity() == 1) return ScenarioStatus::bad(op + " takes an argument (" + argKindsText(m) + ")");
            return ScenarioStatus::bad(op + " takes " + std::to_string(m.arity()) + " arguments (" + argKindsText(m) + ")");
        }
        std::array<MethodArg, kMaxMethodArgs> args;
        for (size_t n = 0; n < given; ++n) {
            MethodArg& arg = args[n];
            arg.kind = m.kindAt(n);
            const std::string& a = t[3 + n];
            // The kinds come from the operation, which is known only now, so these words are
            // tested during the run and not in check().
            switch (arg.kind) {
                case MethodArg::Kind::Int:
                    if (!parseNumber(a, d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
                        return ScenarioStatus::bad("\"" + a + "\" is not an int (32 bits)");
                    arg.i = static_cast<int32_t>(d);
                    break;
                case MethodArg::Kind::Float:
                    if (!parseNumber(a, d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                        return ScenarioStatus::bad("\"" + a + "\" is not a float");
                    arg.f = static_cast<float>(d);
                    break;
                case MethodArg::Kind::Bool:
                    if (a != "true" && a != "false") return ScenarioStatus::bad("\"" + a + "\" is not true or false");
                    arg.b = a == "true";
                    break;
                case MethodArg::Kind::String: arg.s = a; break;
                case MethodArg::Kind::Object: {
                    GameObject* o = world_.find(a);
                    // The object is looked up first, so "none" passes null only when no object is
                    // found under that name.
                    if (!o && a != "none") return ScenarioStatus::failed("no object at \"" + a + "\"");
                    arg.object = o;
                    break;
                }
                case MethodArg::Kind::None: break;
            }
        }
        m.call(args.data());
    } else if (cmd == "expect") {
        return expect(t);
    } else if (cmd == "dump") {
        std::string err;
        if (!writeDump(world_, t[1], err)) return ScenarioStatus::bad(err);
    } else if (const ScenarioCommand* c = ScenarioRegistry::instance().command(cmd)) {
        std::vector<std::string> args(t.begin() + 1, t.end());
        return (*c)(*this, args);
    }
    return ScenarioStatus::ok();
}

ScenarioStatus ScenarioRunner::subjectValue(const std::string& name, const std::vector<std::string>& args,
                                            ScenarioValue& out) {
    if (name == "pref") {
        const auto& entries = world_.prefs().entries();
        auto it = entries.find(args[0]);
        // A key that is not stored reads as "0", so `expect pref KEY == 0` holds for a key that
        // was never written as well as for one set to 0.
        if (it == entries.end()) out = ScenarioValue::scalar("0");
        else if (auto* i = std::get_if<int32_t>(&it->second)) out = ScenarioValue::scalar(std::to_string(*i));
        else out = ScenarioValue::scalar(floatText(std::get<float>(it->second)));
        return ScenarioStatus::ok();
    }
    if (name == "field") {
        std::string member = args[1];
        Component* c = nullptr;
        if (ScenarioStatus st = findComponent(args[0], member, c); !st) return st;
        std::string err;
        FieldSlot slot = FieldCodec::find(*c, member, err);
        if (!slot) return ScenarioStatus::bad(err);
        out = ScenarioValue::scalar(FieldCodec::toText(slot.ptr, *slot.type));
        return ScenarioStatus::ok();
    }
    if (name == "log") {
        std::vector<std::string> lines;
        lines.reserve(Log::lines().size());
        for (auto& l : Log::lines()) lines.emplace_back(l.text);
        out = ScenarioValue::list(std::move(lines));
        return ScenarioStatus::ok();
    }
    if (const ScenarioSubject* s = ScenarioRegistry::instance().subject(name)) return (*s)(*this, args, out);
    return ScenarioStatus::bad("unknown subject \"" + name + "\"");
}

ScenarioStatus ScenarioRunner::expect(const std::vector<std::string>& t) {
    const size_t last = t.size() - 1;
    enum { Compare, Contains, Count } form;
    size_t subjectEnd;
    // This is the split that check() makes, and the two must change together: check() has tested
    // the words on the positions used here.
    if (t.size() >= 6 && t[last - 3] == "count" && isOp(t[last - 1])) {
        form = Count;
        subjectEnd = last - 3;
    } else {
        form = t[last - 1] == "contains" ? Contains : Compare;
        subjectEnd = last - 1;
    }
    std::vector<std::string> args(t.begin() + 2, t.begin() + static_cast<std::ptrdiff_t>(subjectEnd));
    ScenarioValue v;
    if (ScenarioStatus st = subjectValue(t[1], args, v); !st) return st;
    const std::string what = "expected " + joinTokens(t, 1, t.size());
    if (form == Compare) {
        // Whether a subject gives a list shows only when it is read, so check() cannot catch this.
        if (v.isList) return ScenarioStatus::bad(t[1] + " is a list: use contains or count");
        bool comparable;
        bool held = compare(v.text, t[last - 1], t[last], comparable);
        if (!comparable) return ScenarioStatus::failed(what + ", got " + quoteIfNeeded(v.text) + " (not a number)");
        if (!held) return ScenarioStatus::failed(what + ", got " + quoteIfNeeded(v.text));
        return ScenarioStatus::ok();
    }
    const std::string& text = form == Contains ? t[last] : t[last - 2];
    if (form == Contains) {
        // A plain substring test, unlike `count`: "PLAY_LEVEL_0010" contains "PLAY_LEVEL_001".
        bool found = v.isList ? std::any_of(v.items.begin(), v.items.end(),
                                            [&](const std::string& s) { return s.find(text) != std::string::npos; })
                              : v.text.find(text) != std::string::npos;
        if (!found) return ScenarioStatus::failed(what + ", got " + describe(v));
        return ScenarioStatus::ok();
    }
    size_t count = 0;
    if (v.isList) {
        // A list counts the lines that have the text, a single value its occurrences: "tap tap"
        // adds 1 as a log line for "tap", but counts 2 as a single value.
        for (auto& s : v.items) count += countWhole(s, text) > 0;
    } else {
        count = countWhole(v.text, text);
    }
    bool comparable;
    if (!compare(std::to_string(count), t[last - 1], t[last], comparable))
        return ScenarioStatus::failed(what + ", got " + std::to_string(count));
    return ScenarioStatus::ok();
}

ScenarioStatus ScenarioRunner::press(const std::vector<std::string>& t) {
    const size_t dot = t[1].find('.');
    const std::string cls = t[1].substr(0, dot), method = t[1].substr(dot + 1);
    // The index counts from 0, and without one the first match is pressed.
    int wanted = 0;
    if (t.size() == 3) parseCount(t[2], wanted);
    std::vector<Button*> buttons;
    world_.findComponents<Button>(buttons);
    int seen = 0;
    for (Button* b : buttons) {
        // The order of the tests matters: `seen` grows only for active buttons with this binding,
        // and is compared before it grows. With wanted 1 the first match is passed over and the
        // second is pressed. If the loop runs out, `seen` is the number of matches, which the
        // messages below use.
        if (!b->isActiveAndEnabled() || !b->boundTo(cls, method) || seen++ != wanted) continue;
        const std::string which = "the button \"" + b->gameObject().path() + "\" for " + t[1];
        if (!b->interactable) return ScenarioStatus::failed(which + " is not interactable");
        auto* rect = b->getComponent<RectTransform>();
        if (!rect) return ScenarioStatus::failed(which + " has no RectTransform to click on");
        // A real click at the button's centre, as with a finger. Whatever is
        // on top there takes it; when that is not the button (an advertisement
        // card or a popup over it) the press did not reach what the script
        // named, and saying so beats a click that silently does nothing.
        const Vec2 at = rect->screenRect().center();
        if (UiSystem* ui = installUi(world_)) {
            GameObject* hit = ui->pressTargetAt(world_, at);
            bool onButton = false;
            // The press target may be a child of the button, so the walk goes up through the
            // parents until it meets the button or runs out. A null target leaves onButton false.
            for (GameObject* o = hit; o && !onButton; o = o->parent()) onButton = o == &b->gameObject();
            if (!onButton) {
                const Graphic* top = ui->raycast(world_, at);
                return ScenarioStatus::failed(
                    which + (top ? " is covered by \"" + top->gameObject().path() + "\""
                                 : " has nothing under its centre that takes a press"));
            }
        }
        // The frame between down and up lets the game see the press before the release; the one
        // after it lets the game act on the release before the next line.
        pointerDown(at);
        runFrames(1);
        pointerUp();
        runFrames(1);
        return ScenarioStatus::ok();
    }
    if (seen == 0) return ScenarioStatus::failed("no active button is bound to " + t[1]);
    return ScenarioStatus::failed("there is no button " + std::to_string(wanted) + " bound to " + t[1] + " (" +
                                  std::to_string(seen) + " active)");
}

// ---- the dump ------------------------------------------------------------------------

nlohmann::json ScenarioRunner::dumpState(World& world) {
    // Fixed keys are written first, then subjects, then sections. Each is an assignment, so a
    // section with the name of a subject replaces it.
    nlohmann::json j;
    j["frame"] = world.frameCount();
    j["time"] = world.time().time;
    j["buildIndex"] = world.activeSceneIndex();
    nlohmann::json prefs = nlohmann::json::object();
    for (auto& [k, v] : world.prefs().entries()) {
        // A float goes through its shortest text to a double, so 0.1f is written as 0.1 and not as
        // 0.10000000149011612.
        if (auto* i = std::get_if<int32_t>(&v)) prefs[k] = *i;
        else prefs[k] = std::stod(floatText(std::get<float>(v)));
    }
    j["prefs"] = std::move(prefs);
    nlohmann::json log = nlohmann::json::array();
    for (auto& l : Log::lines()) log.push_back(std::string(l.text));
    j["log"] = std::move(log);
    // Every registered subject that reads without arguments, by the same
    // registration that `expect` uses, so a new subject is in the dump too.
    ScenarioRunner reader(world);
    for (auto& [name, subject] : ScenarioRegistry::instance().subjects()) {
        // A check that refuses an empty word list marks a subject that needs arguments, which is
        // then left out without being read. One that has no check is read and left out if its
        // status is not ok.
        if (const ScenarioCheck* check = ScenarioRegistry::instance().subjectCheck(name); check && !(*check)({}))
            continue;
        ScenarioValue v;
        if (!(*subject)(reader, {}, v)) continue;
        j[name] = v.isList ? nlohmann::json(v.items) : nlohmann::json(v.text);
    }
    for (auto& [name, section] : ScenarioRegistry::instance().dumpSections()) j[name] = section(world);
    return j;
}

bool ScenarioRunner::writeDump(World& world, const std::string& path, std::string& error) {
    // The text is complete before the file is opened, because trunc empties an existing file at
    // once.
    std::string text = dumpState(world).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Output is buffered, so a full disk may show only at the flush. Left to the destructor, that
    // failure would go unreported.
    if (!out || !(out << text) || !(out.flush())) {
        error = path + ": cannot write the dump";
        return false;
    }
    return true;
}

}  // namespace eng
