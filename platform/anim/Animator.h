#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/anim/AnimationClip.h"
#include "platform/ui/PersistentCall.h"

namespace eng {

struct AnimatorParameter {
    static constexpr const char* kRecordName = "AnimatorParameter";
    std::string name;
    bool defaultValue = false;
    void fields(FieldVisitor& f);
};

// A named state. With a `clip` the state plays it: the clip's length, loop
// flag and keys stand in for the state's own, and its events fire beside the
// state's. `blend` seconds cross-fade into the state from the pose the
// animator had when it switched (0: the state's pose at once).
struct AnimatorState {
    static constexpr const char* kRecordName = "AnimatorState";
    std::string name;
    float length = 1;   // seconds
    bool loop = true;
    float speed = 1;
    std::vector<AnimationKey> keys;
    std::vector<AnimationEvent> events;
    AssetRef<AnimationClip> clip;
    float blend = 0;
    void fields(FieldVisitor& f);
    float playLength() const { return clip ? clip->length : length; }
    bool playLoops() const { return clip ? clip->loop : loop; }
    const std::vector<AnimationKey>& playKeys() const { return clip ? clip->keys : keys; }
};

struct AnimatorCondition {
    static constexpr const char* kRecordName = "AnimatorCondition";
    std::string parameter;
    bool value = true;
    void fields(FieldVisitor& f);
};

// From state `from` ("Any" or empty: any state but `to` itself) to `to` when
// every condition holds and, with `hasExitTime`, the state has run at least
// `exitTime` of its length (1 = to its end).
struct AnimatorTransition {
    static constexpr const char* kRecordName = "AnimatorTransition";
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    void fields(FieldVisitor& f);
};

// Bool parameters, named states with transitions on them, and events at
// given times of a state. Each time it is enabled it starts over in
// `defaultState` with the parameters at their defaults. A state's keys (or
// its clip's) move child transforms about their rest pose, taken when the
// animator first runs; a child that the current state does not key rests.
// Transitions are checked every frame after time advances, the first one
// that holds wins; the new state blends in over its `blend` seconds.
// Sampling allocates nothing: the key tracks of every state are indexed once
// per enable.
class Animator : public Component {
    ENG_COMPONENT(Animator)
public:
    std::string defaultState;  // empty: the first state
    float speed = 1;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    void fields(FieldVisitor& f) override;
    void methods(MethodVisitor& m) override;
    void onEnable() override;
    void onFrame() override;

    // False (and a warning) for a parameter the animator does not declare.
    bool setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // Switches to `state` at its start; false (and a warning) if there is none.
    bool play(std::string_view state);
    const std::string& currentState() const;
    double stateTime() const { return stateTime_; }
    double normalizedTime() const;
    // How far the blend into the current state has come, 0..1 (1: no blend).
    double blendWeight() const;
    const AnimatorState* findState(std::string_view name) const;
    // Advances by `dt` seconds (onFrame does this with the frame time).
    void update(double dt);
    // For animation events and scene bindings: Play("State").
    void playByName(const std::string& state);

    // The children the states key, with the rest pose each was bound at
    // (tools that rebuild the animation elsewhere). Empty before the first
    // enable.
    struct BoundChild {
        const Transform* target;
        const std::string* path;
        Vec3 restPosition;
        Quat restRotation;
        Vec3 restScale;
    };
    size_t boundCount() const { return bound_.size(); }
    BoundChild boundChild(size_t i) const {
        const Bound& b = bound_[i];
        return {b.target.get(), &b.path, b.restPosition, b.restRotation, b.restScale};
    }

private:
    struct Bound {
        Ref<Transform> target;
        Vec3 restPosition{0, 0, 0};
        Quat restRotation{1, 0, 0, 0};
        Vec3 restScale{1, 1, 1};
        // The pose when the current blend began.
        Vec3 fromPosition{0, 0, 0};
        Quat fromRotation{1, 0, 0, 0};
        Vec3 fromScale{1, 1, 1};
        // The rotation last given to the child and what the child made of it
        // (normalised), to tell a pose it already has.
        Quat lastRotation{1, 0, 0, 0};
        Quat writtenRotation{1, 0, 0, 0};
        bool written = false;
        std::string path;
    };
    // Keys of one bound child within one state: indexes into playKeys().
    struct Track {
        uint32_t first = 0;
        uint32_t count = 0;
        uint32_t last = 0;  // the key before the time last sampled, within the track
    };
    void enterState(int index);
    bool fireEvents(const AnimatorState& s, const std::vector<AnimationEvent>& events, double from, double to,
                    bool inclusiveFrom);
    bool fireAll(const AnimatorState& s, double from, double to, bool inclusiveFrom);
    void applyPose(const AnimatorState& s, double t);
    void checkTransitions();
    void indexTracks();
    int bind(const std::string& path);
    int paramIndex(std::string_view name) const;

    std::vector<bool> values_;
    int current_ = -1;
    double stateTime_ = 0;
    std::vector<Bound> bound_;
    // A key of one track, as sampling reads it.
    struct PackedKey {
        float time;
        Vec3 position;
        Vec3 rotation;  // Euler degrees, as interpolated
        Vec3 scale;
        Quat quat;  // of `rotation`
    };
    // tracks_[state * bound_.size() + bound]; packed_[state] the keys of that
    // state sorted by (bound, time).
    std::vector<Track> tracks_;
    std::vector<std::vector<PackedKey>> packed_;
    double blendLength_ = 0;
    double blendElapsed_ = 0;
    bool atStateStart_ = false;  // events at time 0 still to fire
    bool entering_ = false;      // posing the first frame of a state
};

}  // namespace eng
