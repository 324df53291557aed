#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/PersistentCall.h"

namespace eng {

struct AnimatorParameter {
    static constexpr const char* kRecordName = "AnimatorParameter";
    std::string name;
    bool defaultValue = false;
    void fields(FieldVisitor& f);
};

// At `time` seconds into its state, calls operation `function` on every
// component of the animator's object that declares it.
struct AnimationEvent {
    static constexpr const char* kRecordName = "AnimationEvent";
    float time = 0;
    std::string function;
    CallArgKind argKind = CallArgKind::None;
    int32_t intParameter = 0;
    float floatParameter = 0;
    bool boolParameter = false;
    std::string stringParameter;
    void fields(FieldVisitor& f);
};

// A pose of one child (path relative to the animator's object; empty: the
// object itself) at `time`: offsets added to the child's rest pose. Keys of
// one child are interpolated linearly in time order.
struct AnimationKey {
    static constexpr const char* kRecordName = "AnimationKey";
    std::string path;
    float time = 0;
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // Euler degrees
    void fields(FieldVisitor& f);
};

struct AnimatorState {
    static constexpr const char* kRecordName = "AnimatorState";
    std::string name;
    float length = 1;   // seconds
    bool loop = true;
    float speed = 1;
    std::vector<AnimationKey> keys;
    std::vector<AnimationEvent> events;
    void fields(FieldVisitor& f);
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
// `defaultState` with the parameters at their defaults. A state's keys move
// child transforms about their rest pose (taken when the animator first
// runs). Transitions are checked every frame after time advances, the first
// one that holds wins; a switch has no blend.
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
    const AnimatorState* findState(std::string_view name) const;
    // Advances by `dt` seconds (onFrame does this with the frame time).
    void update(double dt);
    // For animation events and scene bindings: Play("State").
    void playByName(const std::string& state);

private:
    struct Bound {
        Ref<Transform> target;
        Vec3 restPosition{0, 0, 0};
        Quat restRotation{1, 0, 0, 0};
        std::string path;
    };
    void enterState(int index);
    void fireEvents(const AnimatorState& s, double from, double to, bool inclusiveFrom);
    void applyPose(const AnimatorState& s, double t);
    void checkTransitions();
    Bound* bind(const std::string& path);
    int paramIndex(std::string_view name) const;

    std::vector<bool> values_;
    int current_ = -1;
    double stateTime_ = 0;
    std::vector<Bound> bound_;
    bool atStateStart_ = false;  // events at time 0 still to fire
};

}  // namespace eng
