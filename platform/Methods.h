#pragma once
// Public operations a component offers to data: button clicks, animation
// events and the scenario runner's `call` reach them by name. A component
// lists them once in `methods(MethodVisitor&)`:
//
//   void methods(eng::MethodVisitor& m) override {
//       m("PlayGame", this, &GameController::PlayGame);
//       m("PlayChapter", this, &GameController::PlayChapter);  // one int argument
//       m("TimeShowPoupRewards", this, &GameController::TimeShowPoupRewards);  // (int, int)
//   }
//
// Arguments are int32_t, float, bool or strings; up to kMaxMethodArgs of
// them. Operations of the same name with different arguments may be listed
// side by side: a call picks the one whose arguments match.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/Ref.h"

namespace eng {

class GameObject;

// One argument of a data-bound call.
struct MethodArg {
    enum class Kind : uint8_t { None, Int, Float, Bool, String, Object };
    Kind kind = Kind::None;
    int32_t i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Ref<GameObject> object;
};

constexpr size_t kMaxMethodArgs = 4;

// One declared operation. Without an argument or with one, `argKind` and
// `invoke` describe it; with two or more, `argCount`, `argKinds` and
// `invokeAll` do (and `argKind` is the first argument's kind).
struct MethodInfo {
    MethodInfo() = default;
    MethodInfo(const char* n, MethodArg::Kind kind, std::function<void(const MethodArg&)> fn)
        : name(n), argKind(kind), invoke(std::move(fn)) {}

    const char* name = "";
    MethodArg::Kind argKind = MethodArg::Kind::None;
    std::function<void(const MethodArg&)> invoke;
    uint8_t argCount = 0;
    std::array<MethodArg::Kind, kMaxMethodArgs> argKinds{};
    std::function<void(const MethodArg* args)> invokeAll;

    size_t arity() const { return invokeAll ? argCount : (argKind == MethodArg::Kind::None ? 0 : 1); }
    MethodArg::Kind kindAt(size_t i) const { return invokeAll ? argKinds[i] : argKind; }
    // Whether `args` (n of them) have this operation's kinds, in order.
    bool takes(const MethodArg* args, size_t n) const {
        if (n != arity()) return false;
        for (size_t i = 0; i < n; ++i)
            if (args[i].kind != kindAt(i)) return false;
        return true;
    }
    // Calls with `args`, which takes() has accepted.
    void call(const MethodArg* args) const {
        if (invokeAll) invokeAll(args);
        else invoke(arity() == 0 ? MethodArg{} : args[0]);
    }
};

namespace detail {
template <class T>
constexpr MethodArg::Kind methodArgKind() {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, int32_t>) return MethodArg::Kind::Int;
    else if constexpr (std::is_same_v<D, float>) return MethodArg::Kind::Float;
    else if constexpr (std::is_same_v<D, bool>) return MethodArg::Kind::Bool;
    else if constexpr (std::is_same_v<D, std::string>) return MethodArg::Kind::String;
    else static_assert(sizeof(T) == 0, "operation arguments are int32_t, float, bool or std::string");
}
template <class T>
decltype(auto) methodArgValue(const MethodArg& a) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, int32_t>) return a.i;
    else if constexpr (std::is_same_v<D, float>) return a.f;
    else if constexpr (std::is_same_v<D, bool>) return a.b;
    else return (a.s);
}
}  // namespace detail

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
    template <class C, class A0, class A1, class... More>
    void operator()(const char* name, C* self, void (C::*fn)(A0, A1, More...)) {
        static_assert(2 + sizeof...(More) <= kMaxMethodArgs, "too many arguments for a data-bound operation");
        MethodInfo m{name, detail::methodArgKind<A0>(), {}};
        m.argCount = static_cast<uint8_t>(2 + sizeof...(More));
        m.argKinds = {detail::methodArgKind<A0>(), detail::methodArgKind<A1>(), detail::methodArgKind<More>()...};
        m.invokeAll = [self, fn](const MethodArg* a) {
            [&]<size_t... I>(std::index_sequence<I...>) {
                (self->*fn)(detail::methodArgValue<std::tuple_element_t<I, std::tuple<A0, A1, More...>>>(a[I])...);
            }(std::index_sequence_for<A0, A1, More...>{});
        };
        visit(m);
    }
};

const char* methodArgKindName(MethodArg::Kind k);

}  // namespace eng
