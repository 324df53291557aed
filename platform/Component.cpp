/*
 * The shared base behaviour of components: switching on and off, calling methods by name, and
 * starting routines and delayed calls. Routines and calls are handed to the world with this
 * component as owner, which is how stopAllRoutines() and cancelCallsLater() find them. Without a
 * world these requests do nothing.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Outside a world, on an inactive object or during destruction only the flag is recorded; no
    // callbacks run.
    if (!world_ || !object_->activeInHierarchy() || destroyPending_) return;
    if (on) {
        if (!created_) {
            // Set before the call, so an onCreate() that toggles the component does not enter
            // itself again.
            created_ = true;
            onCreate();
        }
        // onCreate() may have changed things: if it disabled the component, went live already or
        // switched the object off, going live here would be wrong.
        if (enabled_ && !live_ && object_->activeInHierarchy()) world_->goLive(*this);
    } else if (live_) {
        // Only a component that went live is made dormant, which keeps the two calls paired.
        world_->goDormant(*this);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

bool Component::invokeMethod(std::string_view name, const MethodArg& arg) {
    // An argument of kind None means a call without arguments, so the count passed on is 0.
    return invokeMethod(name, &arg, arg.kind == MethodArg::Kind::None ? 0 : 1);
}

bool Component::invokeMethod(std::string_view name, const MethodArg* args, size_t count) {
    struct Finder : MethodVisitor {
        std::string_view name;
        const MethodArg* args;
        size_t count;
        bool done = false;
        void visit(const MethodInfo& m) override {
            // Name and arguments must both fit, so methods sharing a name are told apart by what
            // they take; the first match wins.
            if (done || name != m.name || !m.takes(args, count)) return;
            m.call(args);
            done = true;
        }
    } finder;
    finder.name = name;
    finder.args = args;
    finder.count = count;
    // methods() lists the bindings to the finder, which makes the call during that walk; false
    // means nothing matched.
    methods(finder);
    return finder.done;
}

RoutineId Component::startRoutine(Routine routine) {
    if (!world_ || !object_->activeInHierarchy()) {
        // Starting a routine on an inactive object is a scene-order mistake; the
        // routine is dropped, as nothing would ever resume it.
        Log::warning(std::string("routine not started: ") + className() + " on \"" + object_->name() +
                     "\" is inactive");
        return {};
    }
    // The routine is moved into the world's scheduler, and the returned id is what stopRoutine()
    // expects.
    return world_->routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    if (world_) world_->routines().stop(id);
}

void Component::stopAllRoutines() {
    if (world_) world_->routines().stopAll(this);
}

void Component::callLater(double seconds, std::function<void()> fn, bool real) {
    if (!world_) return;
    world_->tweens().delayedCall(this, seconds, std::move(fn), real);
}

void Component::cancelCallsLater() {
    if (world_) world_->tweens().killDelayedCalls(this);
}

Component* findComponentIf(GameObject& o, bool (*pred)(const Component*)) {
    // Components are tested in stored order, so with several matches the earliest is returned.
    for (auto& c : o.components())
        if (pred(c.get())) return c.get();
    return nullptr;
}

const char* methodArgKindName(MethodArg::Kind k) {
    switch (k) {
        case MethodArg::Kind::None: return "none";
        case MethodArg::Kind::Int: return "int";
        case MethodArg::Kind::Float: return "float";
        case MethodArg::Kind::Bool: return "bool";
        case MethodArg::Kind::String: return "string";
        case MethodArg::Kind::Object: return "object";
    }
    // Reached only by a value that none of the cases names.
    return "?";
}

}  // namespace eng
