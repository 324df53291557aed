/*
 * Runs calls described by data. For each entry the target object is resolved, then the component
 * by class name, then the argument fields are turned into MethodArg values and handed to
 * invokeMethod. A step that fails logs a warning with the owner and the entry's zero-based index,
 * and the walk goes on. The conversion is shared by a call's own argument and its extra ones.
 */
#include "platform/ui/PersistentCall.h"

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace eng {

namespace {

MethodArg argumentOf(CallArgKind kind, int32_t i, float f, bool b, const std::string& s, const Ref<GameObject>& o,
                     const MethodArg* dynamic) {
    MethodArg a;
    switch (kind) {
        case CallArgKind::None: break;
        case CallArgKind::Int: a.kind = MethodArg::Kind::Int; a.i = i; break;
        case CallArgKind::Float: a.kind = MethodArg::Kind::Float; a.f = f; break;
        case CallArgKind::Bool: a.kind = MethodArg::Kind::Bool; a.b = b; break;
        case CallArgKind::String:
        // Only the first string fits in one MethodArg; PersistentCall::arguments adds the second.
        case CallArgKind::TwoStrings: a.kind = MethodArg::Kind::String; a.s = s; break;
        case CallArgKind::Object: a.kind = MethodArg::Kind::Object; a.object = o; break;
        case CallArgKind::Dynamic:
            // Without an event value the argument stays a default MethodArg.
            if (dynamic) a = *dynamic;
            break;
    }
    return a;
}

std::string kindsText(const std::array<MethodArg, kMaxMethodArgs>& args, size_t n) {
    if (n == 0) return "none";
    // The count can exceed the array, whose elements are then too few to list.
    if (n > args.size()) return std::to_string(n) + " arguments";
    std::string s;
    for (size_t i = 0; i < n; ++i) s += std::string(s.empty() ? "" : ", ") + methodArgKindName(args[i].kind);
    return s;
}

}  // namespace

void CallArgument::fields(FieldVisitor& f) {
    f("argKind", argKind);
    f("intArgument", intArgument);
    f("floatArgument", floatArgument);
    f("boolArgument", boolArgument);
    f("stringArgument", stringArgument);
    f("objectArgument", objectArgument);
}

MethodArg CallArgument::argument(const MethodArg* dynamic) const {
    return argumentOf(argKind, intArgument, floatArgument, boolArgument, stringArgument, objectArgument, dynamic);
}

size_t PersistentCall::arguments(std::array<MethodArg, kMaxMethodArgs>& out, const MethodArg* dynamic) const {
    // With extras present, a None first argument still takes slot 0 as a default MethodArg, so the
    // extras keep their positions.
    if (argKind == CallArgKind::None && extraArguments.empty()) return 0;
    size_t n = 0;
    out[n++] = argument(dynamic);
    // The second string comes before the extras: TwoStrings with one extra returns 3, in the order
    // stringArgument, stringArgument2, extra.
    if (argKind == CallArgKind::TwoStrings) {
        out[n].kind = MethodArg::Kind::String;
        out[n++].s = stringArgument2;
    }
    // `n` keeps counting after `out` is full while the write is skipped, which lets the caller
    // detect too many arguments. Each extra takes exactly one slot, whatever its kind.
    for (size_t i = 0; i < extraArguments.size(); ++i, ++n)
        if (n < out.size()) out[n] = extraArguments[i].argument(dynamic);
    return n;
}

void PersistentCall::fields(FieldVisitor& f) {
    f("target", target);
    f("component", component);
    f("method", method);
    f("argKind", argKind);
    f("intArgument", intArgument);
    f("floatArgument", floatArgument);
    f("boolArgument", boolArgument);
    f("stringArgument", stringArgument);
    f("stringArgument2", stringArgument2);
    f("objectArgument", objectArgument);
    f("extraArguments", extraArguments);
}

MethodArg PersistentCall::argument(const MethodArg* dynamic) const {
    return argumentOf(argKind, intArgument, floatArgument, boolArgument, stringArgument, objectArgument, dynamic);
}

void invokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& owner, const MethodArg* dynamic) {
    // A called operation may rebuild the list (a handler rebinding its own
    // button), so walk by index against the live size.
    for (size_t i = 0; i < calls.size(); ++i) {
        const PersistentCall& c = calls[i];
        GameObject* target = c.target.get();
        // Tested before anything is read from the target; the message can name only the component
        // and method.
        if (!target) {
            Log::warning(owner + ": call " + std::to_string(i) + " (" + c.component + "." + c.method +
                         ") has no target object");
            continue;
        }
        Component* comp = nullptr;
        // The first component whose class name matches exactly is used, so a second one of the
        // same class is not reached. A target waiting to be destroyed matches nothing and ends in
        // the warning below.
        for (auto& k : target->components())
            if (k->className() == c.component && !target->isDestroyPending()) {
                comp = k.get();
                break;
            }
        if (!comp) {
            Log::warning(owner + ": call " + std::to_string(i) + ": \"" + target->path() + "\" has no component " +
                         c.component);
            continue;
        }
        // Copy what is needed before the call: the call may destroy the caller.
        std::string method = c.method;
        std::array<MethodArg, kMaxMethodArgs> args;
        const size_t n = c.arguments(args, dynamic);
        // The count is tested first, so invokeMethod is not given a length beyond the array. A
        // false result from it is reported in the same way.
        if (n > args.size() || !comp->invokeMethod(method, args.data(), n))
            Log::warning(owner + ": call " + std::to_string(i) + ": " + c.component + " has no operation " + method +
                         " taking " + kindsText(args, n));
    }
}

// Compares class and method names only; the target object and the arguments play no part.
bool anyBoundTo(const std::vector<PersistentCall>& calls, std::string_view cls, std::string_view method) {
    for (auto& c : calls)
        if (c.boundTo(cls, method)) return true;
    return false;
}

}  // namespace eng
