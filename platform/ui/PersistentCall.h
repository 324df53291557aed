#pragma once
// A call bound by data: scene files name an object, a component class on it
// and one of that component's declared operations (see Methods.h), plus the
// argument to pass. Buttons, sliders, toggles and joysticks hold arrays of
// these; animation events use the same argument kinds.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fields.h"
#include "platform/Methods.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;

// `Dynamic` passes the value the event carries (a slider's value, a toggle's
// state) instead of a fixed argument; `TwoStrings` passes `stringArgument`
// and then `stringArgument2`, two string arguments (a message and its
// follow-up), written more shortly than with `extraArguments`.
enum class CallArgKind : int32_t {
    None = 0,
    Int = 1,
    Float = 2,
    Bool = 3,
    String = 4,
    Object = 5,
    Dynamic = 6,
    TwoStrings = 7
};

// A further argument of a call, after its first: the same fields as the
// call's own argument.
struct CallArgument {
    static constexpr const char* kRecordName = "CallArgument";
    CallArgKind argKind = CallArgKind::None;
    int32_t intArgument = 0;
    float floatArgument = 0;
    bool boolArgument = false;
    std::string stringArgument;
    Ref<GameObject> objectArgument;

    void fields(FieldVisitor& f);
    MethodArg argument(const MethodArg* dynamic = nullptr) const;
};

// An operation of several arguments takes the first from the call's own
// argument fields and the rest, in order, from `extraArguments`:
//   { "target": "Canvas/GamePlay", "component": "GamePlayUI", "method": "UpdateTextSpeech",
//     "argKind": "String", "stringArgument": "Find the key",
//     "extraArguments": [{ "argKind": "String", "stringArgument": "in the kitchen" }] }
struct PersistentCall {
    static constexpr const char* kRecordName = "PersistentCall";
    Ref<GameObject> target;
    std::string component;  // class name as registered
    std::string method;
    CallArgKind argKind = CallArgKind::None;
    int32_t intArgument = 0;
    float floatArgument = 0;
    bool boolArgument = false;
    std::string stringArgument;
    std::string stringArgument2;
    Ref<GameObject> objectArgument;
    std::vector<CallArgument> extraArguments;

    void fields(FieldVisitor& f);
    // The fixed argument this call carries; `dynamic` fills a Dynamic call.
    MethodArg argument(const MethodArg* dynamic = nullptr) const;
    // Every argument in order (none when argKind is None and there are no
    // extras); the count, which is past kMaxMethodArgs (with `out` full) when
    // the call has more than any operation takes.
    size_t arguments(std::array<MethodArg, kMaxMethodArgs>& out, const MethodArg* dynamic = nullptr) const;
    bool boundTo(std::string_view cls, std::string_view name) const { return component == cls && method == name; }
};

// Runs each call in order. A call whose target, component or operation is
// missing is reported with `owner` (the path of the widget) and skipped: a
// broken binding in a scene must not stop the rest of the list.
void invokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& owner,
                           const MethodArg* dynamic = nullptr);
bool anyBoundTo(const std::vector<PersistentCall>& calls, std::string_view cls, std::string_view method);

}  // namespace eng

ENG_ENUM_NAMES(eng::CallArgKind, {"None", 0}, {"Int", 1}, {"Float", 2}, {"Bool", 3}, {"String", 4}, {"Object", 5},
               {"Dynamic", 6}, {"TwoStrings", 7})
