#include "platform/ui/PersistentCall.h"

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace eng {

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
}

MethodArg PersistentCall::argument(const MethodArg* dynamic) const {
    MethodArg a;
    switch (argKind) {
        case CallArgKind::None: break;
        case CallArgKind::Int: a.kind = MethodArg::Kind::Int; a.i = intArgument; break;
        case CallArgKind::Float: a.kind = MethodArg::Kind::Float; a.f = floatArgument; break;
        case CallArgKind::Bool: a.kind = MethodArg::Kind::Bool; a.b = boolArgument; break;
        case CallArgKind::String: a.kind = MethodArg::Kind::String; a.s = stringArgument; break;
        case CallArgKind::Object: a.kind = MethodArg::Kind::Object; a.object = objectArgument; break;
        case CallArgKind::TwoStrings:
            a.kind = MethodArg::Kind::TwoStrings;
            a.s = stringArgument;
            a.s2 = stringArgument2;
            break;
        case CallArgKind::Dynamic:
            if (dynamic) a = *dynamic;
            break;
    }
    return a;
}

void invokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& owner, const MethodArg* dynamic) {
    // A called operation may rebuild the list (a handler rebinding its own
    // button), so walk by index against the live size.
    for (size_t i = 0; i < calls.size(); ++i) {
        const PersistentCall& c = calls[i];
        GameObject* target = c.target.get();
        if (!target) {
            Log::warning(owner + ": call " + std::to_string(i) + " (" + c.component + "." + c.method +
                         ") has no target object");
            continue;
        }
        Component* comp = nullptr;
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
        MethodArg arg = c.argument(dynamic);
        if (!comp->invokeMethod(method, arg))
            Log::warning(owner + ": call " + std::to_string(i) + ": " + c.component + " has no operation " + method +
                         " taking " + methodArgKindName(arg.kind));
    }
}

bool anyBoundTo(const std::vector<PersistentCall>& calls, std::string_view cls, std::string_view method) {
    for (auto& c : calls)
        if (c.boundTo(cls, method)) return true;
    return false;
}

}  // namespace eng
