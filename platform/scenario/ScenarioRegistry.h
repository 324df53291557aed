#pragma once
// What scenario scripts can name beyond the built-in commands: modules register
// their own commands (the game's walking and using), expectation subjects
// (`screen`, `popup`, `analytics`, `sound`) and sections of the state dump.
// Register from a static initialiser in a .cpp (the libraries are linked whole):
//
//   static const bool registered = [] {
//       eng::ScenarioRegistry::instance().addSubject("screen",
//           [](eng::ScenarioRunner& r, const std::vector<std::string>&, eng::ScenarioValue& out) {
//               out = eng::ScenarioValue::scalar(currentScreenName());
//               return eng::ScenarioStatus::ok();
//           });
//       return true;
//   }();
//
// A command or subject may also pass a check of its words, run on every line
// before the first line of the script runs, so a mistyped line costs no play
// time (`look nan nan` is refused at once, not after a minute of walking):
//
//   reg.addCommand("look", runLook, [](const std::vector<std::string>& args) {
//       double pitch, yaw;
//       if (args.size() != 2 || !eng::scenarioNumber(args[0], pitch) || !eng::scenarioNumber(args[1], yaw))
//           return eng::ScenarioStatus::bad("usage: look PITCH YAW");
//       return eng::ScenarioStatus::ok();
//   });
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ScenarioRunner;
class World;

// A subject's value: one value (compared as a number when both sides are
// numbers) or a list of lines (`contains` and `count` look into each line).
struct ScenarioValue {
    bool isList = false;
    std::string text;
    std::vector<std::string> items;
    static ScenarioValue scalar(std::string t) { return {false, std::move(t), {}}; }
    static ScenarioValue list(std::vector<std::string> l) { return {true, {}, std::move(l)}; }
};

// The outcome of one command: go on, an expectation failed (exit status 1), or
// the script is wrong (exit status 2). The message has no FILE:LINE prefix;
// the runner adds it.
struct ScenarioStatus {
    enum Code { Ok = 0, Failed = 1, Bad = 2 };
    Code code = Ok;
    std::string message;
    static ScenarioStatus ok() { return {}; }
    static ScenarioStatus failed(std::string m) { return {Failed, std::move(m)}; }
    static ScenarioStatus bad(std::string m) { return {Bad, std::move(m)}; }
    explicit operator bool() const { return code == Ok; }
};

using ScenarioCommand = std::function<ScenarioStatus(ScenarioRunner&, const std::vector<std::string>& args)>;
using ScenarioSubject =
    std::function<ScenarioStatus(ScenarioRunner&, const std::vector<std::string>& args, ScenarioValue& out)>;
using ScenarioDumpSection = std::function<nlohmann::json(World&)>;
// Looks only at the words of a line (the game's state is not known yet):
// ok, or bad with the reason.
using ScenarioCheck = std::function<ScenarioStatus(const std::vector<std::string>& args)>;

// A finite number, as scripts write them ("1.5", "-3", "1e-3"; not "nan", "inf").
bool scenarioNumber(std::string_view text, double& out);

// How `pref KEY VALUE` stores a key the game declares.
enum class ScenarioPrefKind { Int, Float };

class ScenarioRegistry {
public:
    static ScenarioRegistry& instance();

    // The type of a preference key, so that `pref KEY 1` writes a float key
    // as a float. Keys not declared take the type their value is written in.
    void addPrefKey(const std::string& key, ScenarioPrefKind kind) { prefKeys_[key] = kind; }
    const ScenarioPrefKind* prefKind(const std::string& key) const;

    // A later registration under the same name replaces the earlier one. For
    // a subject `args` are the words between its name and the operator.
    void addCommand(const std::string& name, ScenarioCommand c, ScenarioCheck check = {}) {
        commands_[name] = {std::move(c), std::move(check)};
    }
    void addSubject(const std::string& name, ScenarioSubject s, ScenarioCheck check = {}) {
        subjects_[name] = {std::move(s), std::move(check)};
    }
    // A section of the state dump: `dump FILE` and `--dump` write it under
    // `name`. Subjects need no section: each one that reads without
    // arguments is in the dump under its own name already.
    void addDumpSection(const std::string& name, ScenarioDumpSection d) { dumps_[name] = std::move(d); }

    const ScenarioCommand* command(const std::string& name) const;
    const ScenarioSubject* subject(const std::string& name) const;
    // The check given with the command or subject; nullptr when none was.
    const ScenarioCheck* commandCheck(const std::string& name) const;
    const ScenarioCheck* subjectCheck(const std::string& name) const;
    const std::map<std::string, ScenarioDumpSection>& dumpSections() const { return dumps_; }
    // Every subject's reader, by name.
    std::map<std::string, const ScenarioSubject*> subjects() const {
        std::map<std::string, const ScenarioSubject*> out;
        for (auto& [name, e] : subjects_) out[name] = &e.run;
        return out;
    }

private:
    template <class F>
    struct Entry {
        F run;
        ScenarioCheck check;
    };
    std::map<std::string, Entry<ScenarioCommand>> commands_;
    std::map<std::string, Entry<ScenarioSubject>> subjects_;
    std::map<std::string, ScenarioDumpSection> dumps_;
    std::map<std::string, ScenarioPrefKind> prefKeys_;
};

}  // namespace eng
