/*
 * Runs a state machine of keyframed states and writes the resulting poses to child transforms.
 * Enabling resets the parameters, binds the keyed children and sorts their keys into tracks before
 * the start state is entered; applyPose then samples those tracks on entry and on each update. An
 * update advances time, fires the events passed, writes the pose and only then tests transitions.
 * Event handlers may switch the state or destroy the animator, so firing is followed by a check
 * for both.
 */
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

void AnimatorState::fields(FieldVisitor& f) {
    f("name", name);
    f("length", length);
    f("loop", loop);
    f("speed", speed);
    f("keys", keys);
    f("events", events);
    f("clip", clip);
    f("blend", blend);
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

// An undeclared parameter reads as false without a warning, so a transition condition expecting
// false on it holds. Before values_ has been filled, the parameter's defaultValue answers.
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

// Not wrapped for looping states: 2.0 s into a 0.8 s loop this gives 2.5, so an exitTime of 2
// means two full cycles. A zero length counts as finished (1), which also avoids dividing by zero.
double Animator::normalizedTime() const {
    if (current_ < 0 || size_t(current_) >= states.size()) return 0;
    double len = states[size_t(current_)].playLength();
    return len > 0 ? stateTime_ / len : 1;
}

double Animator::blendWeight() const { return blendLength_ > 0 ? std::min(1.0, blendElapsed_ / blendLength_) : 1.0; }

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
    // With current_ at -1 enterState sees no switch, so the start state is posed at once whatever
    // its blend. The tracks are rebuilt here, which picks up keys edited since the last enable.
    current_ = -1;
    indexTracks();
    blendLength_ = 0;
    if (start >= 0) enterState(start);
}

// Builds the table applyPose samples: one row per state, one column per bound child, so with 3
// children the track of state 1 for child 2 is tracks_[5]. Binding must be finished before nb is
// read, as a child added later would change the row width.
void Animator::indexTracks() {
    // Bind every child any state keys, so a switch can return the children
    // the new state leaves alone to their rest pose.
    for (auto& s : states)
        for (auto& k : s.playKeys()) bind(k.path);
    const size_t nb = bound_.size();
    tracks_.assign(states.size() * nb, Track{});
    packed_.resize(states.size());
    for (size_t si = 0; si < states.size(); ++si) {
        const auto& keys = states[si].playKeys();
        std::vector<uint32_t> order;
        std::vector<int> boundOf(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            boundOf[k] = bind(keys[k].path);
            if (boundOf[k] >= 0) order.push_back(uint32_t(k));
        }
        // Sorting by child, then time, puts each child's keys side by side, so a Track needs just
        // first and count. If child 0 has keys 0 and 2 at times 0.4 and 0, and child 1 has key 1,
        // the order is 2, 0, 1. The stable sort keeps the authored order for equal times.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
            if (boundOf[x] != boundOf[y]) return boundOf[x] < boundOf[y];
            return keys[x].time < keys[y].time;
        });
        // Sampling reads a track's keys side by side, each with its rotation
        // worked out once.
        auto& packed = packed_[si];
        packed.clear();
        packed.reserve(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            const AnimationKey& k = keys[order[i]];
            packed.push_back({k.time, k.position, k.rotation, k.scale, eulerToQuat(k.rotation)});
            Track& t = tracks_[si * nb + size_t(boundOf[order[i]])];
            if (t.count == 0) t.first = uint32_t(i);
            ++t.count;
        }
    }
}

void Animator::enterState(int index) {
    const bool switching = current_ >= 0;
    current_ = index;
    stateTime_ = 0;
    const AnimatorState& s = states[size_t(index)];
    if (tracks_.size() != states.size() * bound_.size() || packed_.size() != states.size()) indexTracks();
    blendElapsed_ = 0;
    blendLength_ = switching ? std::max(0.0f, s.blend) : 0.0;
    // Taken from the live transforms before applyPose overwrites them, so a switch in the middle
    // of a blend carries on from the pose on show.
    if (blendLength_ > 0)
        for (auto& b : bound_)
            if (Transform* tr = b.target.get()) {
                b.fromPosition = tr->localPosition();
                b.fromRotation = tr->localRotation();
                b.fromScale = tr->localScale();
            }
    // At full weight applyPose passes over children the state does not key; this flag makes it put
    // them back to rest once, on entry.
    entering_ = true;
    applyPose(s, 0);
    entering_ = false;
    // Events at time 0 wait for the state's first update: entering may
    // happen inside onEnable, before the components they call are created.
    atStateStart_ = true;
}

void Animator::onFrame() { update(world().time().deltaTime); }

void Animator::update(double dt) {
    if (current_ < 0 || size_t(current_) >= states.size()) return;
    // The handle turns false if an event handler destroys this animator, after which no member may
    // be touched.
    Ref<Animator> self(this);
    int stateAtStart = current_;
    const AnimatorState& s = states[size_t(current_)];
    double len = std::max(0.0f, s.playLength());
    double prev = stateTime_;
    blendElapsed_ += dt * speed;
    double now = prev + dt * speed * s.speed;
    bool fromStart = atStateStart_;
    atStateStart_ = false;
    if (s.playLoops() && len > 0) {
        // Fire the rest of this cycle, then every whole cycle passed, then the
        // part of the current one.
        double cycles = std::floor(now / len) - std::floor(prev / len);
        // With length 0.8, prev 0.7 and now 2.5, cycles is 3: events fire for (0.7, 0.8], then for
        // two whole cycles, then for [0, 0.1]. A frame ending exactly on the wrap fires the events
        // at the end and at 0; the next frame excludes its start and does not repeat them.
        if (cycles <= 0) {
            fireAll(s, std::fmod(prev, len), std::fmod(now, len), fromStart);
        } else {
            fireAll(s, std::fmod(prev, len), len, fromStart);
            // At most three whole cycles are replayed, which bounds the calls after a long frame;
            // stateTime_ still takes the full step.
            for (int c = 1; c < int(cycles) && c < 4 && self && current_ == stateAtStart; ++c)
                fireAll(s, 0, len, true);
            if (self && current_ == stateAtStart) fireAll(s, 0, std::fmod(now, len), true);
        }
        // An event that switched the state has already reset stateTime_ and posed the new state;
        // going on would overwrite both with the old state's values.
        if (!self || current_ != stateAtStart) return;
        stateTime_ = now;
        applyPose(s, std::fmod(now, len));
    } else {
        // Time stops at the length, so the end pose holds, normalizedTime stays at 1 and passed
        // events do not fire again. fromStart lets a zero-length state fire its events at time 0,
        // where now never exceeds prev.
        now = std::min(now, len);
        if (now > prev || fromStart) fireAll(s, prev, now, fromStart);
        if (!self || current_ != stateAtStart) return;
        stateTime_ = now;
        applyPose(s, now);
    }
    checkTransitions();
}

bool Animator::fireAll(const AnimatorState& s, double from, double to, bool inclusiveFrom) {
    if (!fireEvents(s, s.events, from, to, inclusiveFrom)) return false;
    if (s.clip) return fireEvents(s, s.clip->events, from, to, inclusiveFrom);
    return true;
}

// False when an event switched the state or destroyed the animator.
bool Animator::fireEvents(const AnimatorState& s, const std::vector<AnimationEvent>& events, double from, double to,
                          bool inclusiveFrom) {
    if (events.empty()) return true;
    Ref<Animator> self(this);
    int state = current_;
    for (size_t i = 0; i < events.size(); ++i) {
        if (!self || current_ != state) return false;
        const AnimationEvent& e = events[i];
        // The start is normally excluded and the end included, so adjoining frames 0.25 to 0.5 and
        // 0.5 to 0.75 fire an event at 0.5 once.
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
    return self && current_ == state;
}

// Returns the child's index in bound_, or -1 without a live target. A path is looked up once: a
// missing child is stored too, so it warns once and stays -1 even if created later. The rest pose
// is taken at that first lookup and reused on later enables, when the child may still hold an
// animated pose.
int Animator::bind(const std::string& path) {
    for (size_t i = 0; i < bound_.size(); ++i)
        if (bound_[i].path == path) return bound_[i].target ? int(i) : -1;
    GameObject* o = path.empty() ? &gameObject() : gameObject().find(path);
    Bound b;
    b.path = path;
    if (o) {
        b.target = &o->transform();
        b.restPosition = o->transform().localPosition();
        b.restRotation = o->transform().localRotation();
        b.restScale = o->transform().localScale();
    } else {
        Log::warning("Animator \"" + gameObject().path() + "\": no child \"" + path + "\" to animate");
    }
    bound_.push_back(b);
    return bound_.back().target ? int(bound_.size() - 1) : -1;
}

// The state's index comes from its address, so s must be an element of states, not a copy.
void Animator::applyPose(const AnimatorState& s, double t) {
    const size_t nb = bound_.size();
    if (nb == 0) return;
    const size_t si = size_t(&s - states.data());
    if (si >= states.size() || tracks_.size() != states.size() * nb) return;
    const PackedKey* keys = packed_[si].data();
    const float w = float(blendWeight());
    for (size_t bi = 0; bi < nb; ++bi) {
        Bound& b = bound_[bi];
        Transform* tr = b.target.get();
        if (!tr) continue;
        Vec3 pos = b.restPosition;
        Quat rot = b.restRotation;
        Vec3 scl = b.restScale;
        Track& track = tracks_[si * nb + bi];
        if (track.count > 0) {
            // Keys of the track are in time order: find the pair around t,
            // starting from the last frame's pair (time mostly moves on by
            // less than a key).
            const PackedKey* k = keys + track.first;
            uint32_t i = track.last < track.count && k[track.last].time <= t ? track.last : 0;
            while (i + 1 < track.count && k[i + 1].time <= t) ++i;
            track.last = i;
            const PackedKey* before = &k[i];
            const PackedKey* after = before;
            if (before->time <= t && i + 1 < track.count) after = &k[i + 1];
            // Before the first key the first key holds, after the last the last.
            if (after == before || (after->position == before->position && after->rotation == before->rotation &&
                                    after->scale == before->scale)) {
                // A held key: its own values.
                pos = b.restPosition + before->position;
                rot = b.restRotation * before->quat;
                scl = b.restScale * before->scale;
            } else {
                float u = 0;
                if (after->time > before->time) u = float((t - before->time) / (after->time - before->time));
                pos = b.restPosition + glm::mix(before->position, after->position, u);
                // Euler angles are interpolated, not quaternions, so keys of 0 and 360 degrees
                // make a full turn. Between 30 degrees at 0 s and -30 at 0.4 s, t = 0.1 gives u =
                // 0.25 and 15 degrees.
                rot = b.restRotation * (u == 0 ? before->quat : eulerToQuat(glm::mix(before->rotation, after->rotation, u)));
                scl = b.restScale * glm::mix(before->scale, after->scale, u);
            }
        } else if (w >= 1 && !entering_) {
            // Children this state leaves alone keep whatever scripts did to
            // them once the blend is over.
            continue;
        }
        if (w < 1) {
            pos = glm::mix(b.fromPosition, pos, w);
            rot = glm::slerp(b.fromRotation, rot, w);
            scl = glm::mix(b.fromScale, scl, w);
        }
        // A pose the child already has is not written again, so what hangs
        // below it keeps its world pose cached (lights blinking on a hold,
        // a bird between wing beats).
        if (b.written && tr->localPosition() == pos && tr->localScale() == scl && rot == b.lastRotation &&
            tr->localRotation() == b.writtenRotation)
            continue;
        tr->setLocalPose(pos, rot, scl);
        b.written = true;
        b.lastRotation = rot;
        // Read back because the child may store the rotation normalised, and comparing that with
        // rot could then differ on every frame. A script that turns the child makes it differ from
        // this value, so the pose is written again.
        b.writtenRotation = tr->localRotation();
    }
}

void Animator::checkTransitions() {
    if (current_ < 0) return;
    const std::string& cur = states[size_t(current_)].name;
    for (auto& t : transitions) {
        bool any = t.from.empty() || t.from == "Any";
        // An any-state transition is skipped while its target is current, or it would restart that
        // state on each frame its conditions hold. A named from may lead back to itself.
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
        // Testing further transitions would be wrong here, as cur still names the state just left.
        return;
    }
}

}  // namespace eng
