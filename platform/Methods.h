#pragma once
// Public operations a component offers to data: button clicks, animation
// events and the scenario runner's `call` reach them by name. A component
// lists them once in `methods(MethodVisitor&)`:
//
//   void methods(eng::MethodVisitor& m) override {
//       m("PlayGame", this, &GameController::PlayGame);
//       m("PlayChapter", this, &GameController::PlayChapter);  // one int argument
//   }
// Operations take no argument, one, or two strings (a message and its follow-up).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Ref.h"

namespace eng {

class GameObject;

// The argument a data-bound call may carry: one value, or two strings.
struct MethodArg {
    enum class Kind : uint8_t { None, Int, Float, Bool, String, Object, TwoStrings };
    Kind kind = Kind::None;
    int32_t i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    std::string s2;  // the second of two strings
    Ref<GameObject> object;
};

struct MethodInfo {
    const char* name;
    MethodArg::Kind argKind;
    std::function<void(const MethodArg&)> invoke;
};

class MethodVisitor {
public:
    virtual ~MethodVisitor() = default;
    virtual void visit(const MethodInfo& method) = 0;

    template <class C>
    void operator()(const char* name, C* self, void (C::*fn)()) {
        visit({name, MethodArg::Kind::None, [self, fn](const MethodArg&) { (self->*fn)(); }});
    }
    template <class C>
    void operator()(const char* name, C* self, void (C::*fn)(int32_t)) {
        visit({name, MethodArg::Kind::Int, [self, fn](const MethodArg& a) { (self->*fn)(a.i); }});
    }
    template <class C>
    void operator()(const char* name, C* self, void (C::*fn)(float)) {
        visit({name, MethodArg::Kind::Float, [self, fn](const MethodArg& a) { (self->*fn)(a.f); }});
    }
    template <class C>
    void operator()(const char* name, C* self, void (C::*fn)(bool)) {
        visit({name, MethodArg::Kind::Bool, [self, fn](const MethodArg& a) { (self->*fn)(a.b); }});
    }
    template <class C>
    void operator()(const char* name, C* self, void (C::*fn)(std::string)) {
        visit({name, MethodArg::Kind::String, [self, fn](const MethodArg& a) { (self->*fn)(a.s); }});
    }
    template <class C>
    void operator()(const char* name, C* self, void (C::*fn)(const std::string&)) {
        visit({name, MethodArg::Kind::String, [self, fn](const MethodArg& a) { (self->*fn)(a.s); }});
    }
    template <class C>
    void operator()(const char* name, C* self, void (C::*fn)(std::string, std::string)) {
        visit({name, MethodArg::Kind::TwoStrings, [self, fn](const MethodArg& a) { (self->*fn)(a.s, a.s2); }});
    }
};

const char* methodArgKindName(MethodArg::Kind k);

}  // namespace eng
