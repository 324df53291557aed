#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Animator);

void AnimatorParameter::fields(FieldVisitor& f) {
    f("name", name);
    f("defaultValue", defaultValue);
}

void AnimationEvent::fields(FieldVisitor& f) {
    f("time", time);
    f("function", function);
    f("argKind", argKind);
    f("intParameter", intParameter);
    f("floatParameter", floatParameter);
    f("boolParameter", boolParameter);
    f("stringParameter", stringParameter);
}

void AnimationKey::fields(FieldVisitor& f) {
    f("path", path);
    f("time", time);
    f("position", position);
    f("rotation", rotation);
}

void AnimatorState::fields(FieldVisitor& f) {
    f("name", name);
    f("length", length);
    f("loop", loop);
    f("speed", speed);
    f("keys", keys);
    f("events", events);
}

void AnimatorCondition::fields(FieldVisitor& f) {
    f("parameter", parameter);
    f("value", value);
}

void AnimatorTransition::fields(FieldVisitor& f) {
    f("from", from);
    f("to", to);
    f("conditions", conditions);
    f("hasExitTime", hasExitTime);
    f("exitTime", exitTime);
}

void Animator::fields(FieldVisitor& f) {
    f("defaultState", defaultState);
    f("speed", speed);
    f("parameters", parameters);
    f("states", states);
    f("transitions", transitions);
}

void Animator::methods(MethodVisitor& m) {
    m("Play", this, &Animator::playByName);
}

void Animator::playByName(const std::string& s) { play(s); }

int Animator::paramIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

bool Animator::setBool(std::string_view name, bool v) {
    int i = paramIndex(name);
    if (i < 0) {
        Log::warning("Animator \"" + gameObject().path() + "\": no parameter \"" + std::string(name) + "\"");
        return false;
    }
    if (values_.size() != parameters.size()) values_.resize(parameters.size());
    values_[size_t(i)] = v;
    return true;
}

bool Animator::getBool(std::string_view name) const {
    int i = paramIndex(name);
    if (i < 0) return false;
    if (size_t(i) < values_.size()) return values_[size_t(i)];
    return parameters[size_t(i)].defaultValue;
}

const AnimatorState* Animator::findState(std::string_view name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 && size_t(current_) < states.size() ? states[size_t(current_)].name : none;
}

double Animator::normalizedTime() const {
    if (current_ < 0 || size_t(current_) >= states.size()) return 0;
    double len = states[size_t(current_)].length;
    return len > 0 ? stateTime_ / len : 1;
}

bool Animator::play(std::string_view name) {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) {
            enterState(int(i));
            return true;
        }
    Log::warning("Animator \"" + gameObject().path() + "\": no state \"" + std::string(name) + "\"");
    return false;
}

void Animator::onEnable() {
    values_.assign(parameters.size(), false);
    for (size_t i = 0; i < parameters.size(); ++i) values_[i] = parameters[i].defaultValue;
    int start = states.empty() ? -1 : 0;
    if (!defaultState.empty()) {
        start = -1;
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == defaultState) start = int(i);
        if (start < 0) {
            Log::warning("Animator \"" + gameObject().path() + "\": default state \"" + defaultState +
                         "\" is not among its states");
            start = states.empty() ? -1 : 0;
        }
    }
    current_ = -1;
    if (start >= 0) enterState(start);
}

void Animator::enterState(int index) {
    current_ = index;
    stateTime_ = 0;
    const AnimatorState& s = states[size_t(index)];
    applyPose(s, 0);
    // Events at time 0 wait for the state's first update: entering may
    // happen inside onEnable, before the components they call are created.
    atStateStart_ = true;
}

void Animator::onFrame() { update(world().time().deltaTime); }

void Animator::update(double dt) {
    if (current_ < 0 || size_t(current_) >= states.size()) return;
    Ref<Animator> self(this);
    int stateAtStart = current_;
    const AnimatorState& s = states[size_t(current_)];
    double len = std::max(0.0f, s.length);
    double prev = stateTime_;
    double now = prev + dt * speed * s.speed;
    bool fromStart = atStateStart_;
    atStateStart_ = false;
    if (s.loop && len > 0) {
        // Fire the rest of this cycle, then every whole cycle passed, then the
        // part of the current one.
        double cycles = std::floor(now / len) - std::floor(prev / len);
        if (cycles <= 0) {
            fireEvents(s, std::fmod(prev, len), std::fmod(now, len), fromStart);
        } else {
            fireEvents(s, std::fmod(prev, len), len, fromStart);
            for (int c = 1; c < int(cycles) && c < 4 && self && current_ == stateAtStart; ++c)
                fireEvents(s, 0, len, true);
            if (self && current_ == stateAtStart) fireEvents(s, 0, std::fmod(now, len), true);
        }
        if (!self || current_ != stateAtStart) return;
        stateTime_ = now;
        applyPose(s, std::fmod(now, len));
    } else {
        now = std::min(now, len);
        if (now > prev || fromStart) fireEvents(s, prev, now, fromStart);
        if (!self || current_ != stateAtStart) return;
        stateTime_ = now;
        applyPose(s, now);
    }
    checkTransitions();
}

void Animator::fireEvents(const AnimatorState& s, double from, double to, bool inclusiveFrom) {
    if (s.events.empty()) return;
    Ref<Animator> self(this);
    int state = current_;
    for (size_t i = 0; i < s.events.size(); ++i) {
        if (!self || current_ != state) return;  // an event switched state or destroyed us
        const AnimationEvent& e = s.events[i];
        bool inside = (inclusiveFrom ? e.time >= from : e.time > from) && e.time <= to;
        if (!inside) continue;
        MethodArg arg;
        switch (e.argKind) {
            case CallArgKind::Int: arg.kind = MethodArg::Kind::Int; arg.i = e.intParameter; break;
            case CallArgKind::Float: arg.kind = MethodArg::Kind::Float; arg.f = e.floatParameter; break;
            case CallArgKind::Bool: arg.kind = MethodArg::Kind::Bool; arg.b = e.boolParameter; break;
            case CallArgKind::String: arg.kind = MethodArg::Kind::String; arg.s = e.stringParameter; break;
            default: break;
        }
        std::string fn = e.function;
        GameObject& obj = gameObject();
        Ref<GameObject> objRef(&obj);
        bool any = false;
        // Every component that declares the operation hears it; the list may
        // change under the calls, so walk by index and hold handles.
        for (size_t k = 0; k < obj.components().size() && objRef; ++k) {
            Component* c = obj.components()[k].get();
            if (c == this) continue;
            Ref<Component> cref(c);
            if (c->invokeMethod(fn, arg)) any = true;
            if (!cref) break;
        }
        if (!any && self)
            Log::warning("Animator \"" + obj.path() + "\": event \"" + fn + "\" of state \"" + s.name +
                         "\" found no component with that operation");
    }
}

Animator::Bound* Animator::bind(const std::string& path) {
    for (auto& b : bound_)
        if (b.path == path) return b.target ? &b : nullptr;
    GameObject* o = path.empty() ? &gameObject() : gameObject().find(path);
    Bound b;
    b.path = path;
    if (o) {
        b.target = &o->transform();
        b.restPosition = o->transform().localPosition();
        b.restRotation = o->transform().localRotation();
    } else {
        Log::warning("Animator \"" + gameObject().path() + "\": no child \"" + path + "\" to animate");
    }
    bound_.push_back(b);
    return bound_.back().target ? &bound_.back() : nullptr;
}

void Animator::applyPose(const AnimatorState& s, double t) {
    if (s.keys.empty()) return;
    // Keys are grouped by path in any order; sample each path once.
    for (size_t i = 0; i < s.keys.size(); ++i) {
        const std::string& path = s.keys[i].path;
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = s.keys[j].path == path;
        if (seen) continue;
        const AnimationKey* before = nullptr;
        const AnimationKey* after = nullptr;
        for (size_t j = i; j < s.keys.size(); ++j) {
            const AnimationKey& k = s.keys[j];
            if (k.path != path) continue;
            if (k.time <= t && (!before || k.time >= before->time)) before = &k;
            if (k.time >= t && (!after || k.time < after->time)) after = &k;
        }
        if (!before) before = after;
        if (!after) after = before;
        if (!before) continue;
        float u = 0;
        if (after->time > before->time) u = float((t - before->time) / (after->time - before->time));
        Vec3 pos = glm::mix(before->position, after->position, u);
        Vec3 rot = glm::mix(before->rotation, after->rotation, u);
        Bound* b = bind(path);
        if (!b) continue;
        Transform* tr = b->target.get();
        if (!tr) continue;
        tr->setLocalPosition(b->restPosition + pos);
        tr->setLocalRotation(b->restRotation * eulerToQuat(rot));
    }
}

void Animator::checkTransitions() {
    if (current_ < 0) return;
    const std::string& cur = states[size_t(current_)].name;
    for (auto& t : transitions) {
        bool any = t.from.empty() || t.from == "Any";
        if (any ? t.to == cur : t.from != cur) continue;
        bool ok = true;
        for (auto& c : t.conditions)
            if (getBool(c.parameter) != c.value) {
                ok = false;
                break;
            }
        if (!ok) continue;
        if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
        if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
        play(t.to);
        return;
    }
}

}  // namespace eng
