#pragma once
// A component that writes each handler it receives into a shared journal, so
// tests can compare the engine's call order with what game code relies on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/World.h"

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    void clear() { lines.clear(); }
    // Lines of the journal that start with `prefix`.
    std::vector<std::string> with(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

class Spy : public eng::Component {
    ENG_COMPONENT(Spy)
public:
    Journal* journal = nullptr;
    std::string label = "spy";
    std::function<void(Spy&)> frameHook;  // runs inside onFrame

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override {
        note("frame");
        if (frameHook) frameHook(*this);
    }
    void onLateFrame() override { note("late"); }
    void onPhysicsStep() override { note("physics"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onAppPause(bool paused) override { note(paused ? "pause" : "resume"); }

private:
    void note(const char* what) {
        if (journal) journal->add(label + ":" + what);
    }
};

// Headless frames of one physics step each, so every frame runs every kind of handler.
inline constexpr double kStep = 0.02;

inline Spy* addSpy(eng::GameObject* o, Journal& j, std::string label) {
    // The journal must be known before onCreate runs, so the spy is built
    // detached and attached afterwards.
    auto s = std::make_unique<Spy>();
    s->journal = &j;
    s->label = std::move(label);
    Spy* raw = s.get();
    o->attach(std::move(s), eng::handlerBitsOf<Spy>());
    return raw;
}
