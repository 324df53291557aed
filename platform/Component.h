#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/Fields.h"
#include "platform/Methods.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

// Which handlers a component class overrides; computed once per class so that
// components without a per-frame handler cost nothing per frame.
enum HandlerBits : uint8_t {
    kHandlesFrame = 1 << 0,
    kHandlesLateFrame = 1 << 1,
    kHandlesPhysicsStep = 1 << 2,
    kHandlesFirstFrame = 1 << 3,
};

// Behaviour attached to a scene object. Lifecycle, in order:
//   onCreate      once, when the object is first active in the hierarchy
//   onEnable      each time it becomes enabled and active in the hierarchy
//   onFirstFrame  once, before its first onFrame (at the start of a frame)
//   onPhysicsStep every fixed physics step (0.02 s of game time)
//   onFrame       every frame; routines resume after all onFrame calls
//   onLateFrame   every frame after routines and tweens
//   onDisable     each time it stops being enabled and active
//   onDestroy     once, when the object or component is destroyed
// Trigger and collision handlers are called after the physics step, never
// inside it, so they may move, enable, disable or destroy anything.
class Component : public Handled {
public:
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const { return *world_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Class name as registered (for messages, the dump, the scenario runner).
    virtual const char* className() const = 0;
    virtual void fields(FieldVisitor&) {}
    virtual void methods(MethodVisitor&) {}

    // Invokes a declared operation by name; false when there is none or the
    // argument kind does not fit.
    bool invokeMethod(std::string_view name, const MethodArg& arg = {});
    // With `count` arguments (kinds must match the operation's, in order).
    bool invokeMethod(std::string_view name, const MethodArg* args, size_t count);

    // ---- timed routines (owned by this component) ----
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    // A delayed call bound to this component: dropped if the component is
    // destroyed first. `real` waits in real seconds.
    void callLater(double seconds, std::function<void()> fn, bool real = false);
    void cancelCallsLater();

    // Component lookups on this component's object.
    template <class T>
    T* getComponent() const;

    uint8_t handlerBits() const { return handlerBits_; }

protected:
    Component() = default;

public:  // handlers, public so the world and physics may call them
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onAppPause(bool /*paused*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*c*/) {}
    virtual void onCollisionStay(const Collision& /*c*/) {}
    virtual void onCollisionExit(const Collision& /*c*/) {}

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    GameObject* object_ = nullptr;
    World* world_ = nullptr;
    int32_t frameIndex_ = -1;      // slot in the world's per-frame list
    int32_t lateIndex_ = -1;
    int32_t physicsIndex_ = -1;
    uint32_t routineCount_ = 0;
    uint8_t handlerBits_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;            // onEnable ran and onDisable has not
    bool startPending_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
};

template <class T>
constexpr uint8_t handlerBitsOf() {
    uint8_t b = 0;
    if (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) b |= kHandlesFrame;
    if (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>) b |= kHandlesLateFrame;
    if (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) b |= kHandlesPhysicsStep;
    if (!std::is_same_v<decltype(&T::onFirstFrame), void (Component::*)()>) b |= kHandlesFirstFrame;
    return b;
}

// Component references in fields: Ref<T> for a component class T.
Component* findComponentIf(GameObject& o, bool (*pred)(const Component*));

template <class T>
struct FieldTypeOf<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::ComponentRef, T::kClassName};
            f.findComponent = [](GameObject& o) {
                return findComponentIf(o, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
            };
            return f;
        }();
        return t;
    }
};

template <class T>
T* Component::getComponent() const {
    return static_cast<T*>(findComponentIf(*object_, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }));
}

}  // namespace eng

// Every concrete component class names itself once, in its class body:
//   class GameController : public eng::Component { ENG_COMPONENT(GameController) ... };
// and registers in one .cpp with ENG_REGISTER_COMPONENT(GameController).
#define ENG_COMPONENT(C)                                                   \
public:                                                                    \
    static constexpr const char* kClassName = #C;                          \
    const char* className() const override { return kClassName; }          \
                                                                           \
private:
