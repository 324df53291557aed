#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Assert.h"
#include "platform/AssetStore.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/RoutineScheduler.h"
#include "platform/Time.h"

namespace eng {

class World;
class TweenSystem;

// An engine service that runs beside the components (physics, navigation,
// rendering, audio, UI events). Hooks are called in the frame order below.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame(World&) {}
    // One fixed step of `dt` game seconds, after the components' onPhysicsStep.
    virtual void physicsStep(World&, double /*dt*/) {}
    // After each fixed step: hand buffered events to the game's handlers.
    virtual void afterPhysicsStep(World&) {}
    virtual void frame(World&) {}       // after onFrame, routines and tweens
    virtual void lateFrame(World&) {}   // after onLateFrame
    virtual void endFrame(World&) {}    // after deferred destroys and loads
    // Called before every object of the scene is torn down by a scene load.
    virtual void sceneUnloading(World&) {}
    // App pause / resume, after the components heard of it.
    virtual void appPaused(World&, bool /*paused*/) {}
};

// Loads scenes by build index and instantiates templates; provided by the
// scene-file module so the core does not depend on a file format.
class SceneProvider {
public:
    virtual ~SceneProvider() = default;
    // Builds the scene's root objects detached and fully resolved, without
    // touching the world's objects. False with `error` set on failure; the world
    // then keeps the scene it has, so a broken file never leaves it empty.
    virtual bool buildScene(World& world, int buildIndex, std::vector<std::unique_ptr<GameObject>>& roots,
                            std::string& error) = 0;
    // Builds a detached copy of a template; nullptr with `error` on failure.
    virtual std::unique_ptr<GameObject> buildTemplate(World& world, const TemplateRef& ref, std::string& error) = 0;
    virtual int sceneCount() const = 0;
};

// The one interface through which game code reaches the engine.
//
// Frame order (step):
//   1. input edges from the platform, systems' beginFrame
//   2. onFirstFrame of components enabled since the last frame
//   3. fixed steps: onPhysicsStep, systems' physicsStep, afterPhysicsStep
//   4. onFrame
//   5. routines, then tweens and delayed calls
//   6. systems' frame, onLateFrame, systems' lateFrame
//   7. deferred destroys, then a requested scene load
//   8. systems' endFrame, preference store flush
// Objects and components created during a phase join the lists for the next
// frame; destruction is always deferred to step 7.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- frame ----
    // Advances one frame by `realDelta` real seconds (headless: 1/60).
    void step(double realDelta);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    PrefStore& prefs() { return prefs_; }
    AssetStore& assets() { return assets_; }
    TweenSystem& tweens() { return *tweens_; }
    RoutineScheduler& routines() { return routines_; }
    bool headless() const { return headless_; }
    void setHeadless(bool h) { headless_ = h; }
    // Reference screen in pixels, origin bottom left.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int w, int h) { screenWidth_ = w; screenHeight_ = h; }
    // Whether the outside services can be reached (a setting in this build).
    bool networkReachable() const { return networkReachable_; }
    void setNetworkReachable(bool r) { networkReachable_ = r; }
    // Set by the program when the user asks to quit (window closed).
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }
    // App pause / resume (window focus): calls onAppPause on live components.
    void setAppPaused(bool paused);

    // ---- objects ----
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Hands a detached object tree to the world as a root (or under parent).
    GameObject* adopt(std::unique_ptr<GameObject> obj, GameObject* parent = nullptr);
    // Instantiates a template; nullptr (and an error log line) when it fails.
    GameObject* instantiate(const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    GameObject* instantiate(const TemplateRef& ref, GameObject* parent = nullptr);
    // Deferred to the end of the frame; children go too.
    void destroy(GameObject* obj);
    void destroy(Component* c);
    void keepAcrossLoads(GameObject* obj);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Finds an object by path from a root, "Root/Child".
    GameObject* find(std::string_view path) const;
    // The first object with the tag, active ones only.
    GameObject* findWithTag(std::string_view tag) const;

    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void findComponents(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& r : roots_) r->getComponentsInChildren<T>(out, includeInactive);
    }

    // ---- scenes ----
    void setSceneProvider(SceneProvider* p) { sceneProvider_ = p; }
    SceneProvider* sceneProvider() const { return sceneProvider_; }
    // Replaces every object not kept across loads, at the end of this frame.
    void loadScene(int buildIndex);
    // Loads at once (start-up and tests); false with `error` on failure.
    bool loadSceneNow(int buildIndex, std::string& error);
    int activeSceneIndex() const { return activeScene_; }
    // Scenes loaded so far (the same one loaded again counts again), so
    // caches can tell that what the last scene used may be gone.
    uint64_t sceneLoads() const { return sceneLoads_; }
    const std::string& lastSceneError() const { return lastSceneError_; }

    // ---- systems ----
    template <class T>
    T* system() const {
        // Asked for every frame by many components (PhysicsWorld::of): a
        // slot per system type instead of a hash of its type.
        const size_t slot = systemSlot<T>();
        return slot < systemSlots_.size() ? static_cast<T*>(systemSlots_[slot]) : nullptr;
    }
    // Systems are added before play, outside the systems' hooks: while the
    // world walks its systems (any hook, a scene load's sceneUnloading
    // included) an added system is refused with an assertion and nullptr.
    template <class T, class... Args>
    T* addSystem(Args&&... args) {
        ENG_ASSERT(systemWalks_ == 0, "a system added while the world runs its systems' hooks");
        if (systemWalks_ != 0) return nullptr;
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        setSystemSlot(systemSlot<T>(), raw);
        systems_.push_back(std::move(s));
        return raw;
    }

    // Adds a system found under the interface `I` it implements, so callers
    // ask for the interface and never name the backend: system<I>().
    template <class I, class T, class... Args>
    T* addSystemAs(Args&&... args) {
        static_assert(std::is_base_of_v<I, T> && std::is_base_of_v<EngineSystem, I>);
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        setSystemSlot(systemSlot<I>(), static_cast<I*>(raw));
        systems_.push_back(std::move(s));
        return raw;
    }

    // Number of components with each kind of per-frame handler (for tests and
    // benchmarks).
    size_t frameListSize() const { return frameList_.size(); }
    size_t lateListSize() const { return lateList_.size(); }

    uint64_t frameCount() const { return time_.frameCount; }

private:
    friend class GameObject;
    friend class Component;
    enum ListKind { kFrame, kLate, kPhysics };
    void goLive(Component& c);
    void goDormant(Component& c);
    void registerLists(Component& c);
    void unregisterLists(Component& c);
    void runList(ListKind kind);
    void compactList(ListKind kind);
    void runFirstFrames();
    void runDestroys();
    void destroyNow(GameObject* obj);
    void destroyComponentNow(Component* c);
    void fixedSteps();
    bool doLoadScene(int index, std::string& error);
    // Calls `hook` on every system with the system list locked.
    template <class F>
    void eachSystem(F&& hook) {
        ++systemWalks_;
        for (auto& s : systems_) hook(*s);
        --systemWalks_;
    }
    std::vector<Component*>& list(ListKind k) { return k == kFrame ? frameList_ : k == kLate ? lateList_ : physicsList_; }

    Time time_;
    Input input_;
    Random random_;
    PrefStore prefs_;
    static constexpr double kPrefsRetrySeconds = 1.0;
    double prefsRetryAt_ = 0;
    AssetStore assets_;
    RoutineScheduler routines_;
    std::unique_ptr<TweenSystem> tweens_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> frameList_, lateList_, physicsList_;
    bool listDirty_[3] = {false, false, false};
    int iterating_ = -1;  // which list is being run
    std::vector<Ref<Component>> pendingFirstFrame_;
    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    // By the type asked for, in the order the types were first asked about.
    std::vector<EngineSystem*> systemSlots_;
    static size_t nextSystemSlot();
    template <class T>
    static size_t systemSlot() {
        static const size_t slot = nextSystemSlot();
        return slot;
    }
    void setSystemSlot(size_t slot, EngineSystem* s) {
        if (systemSlots_.size() <= slot) systemSlots_.resize(slot + 1, nullptr);
        systemSlots_[slot] = s;
    }
    int systemWalks_ = 0;  // nested walks of systems_ under way
    SceneProvider* sceneProvider_ = nullptr;
    int activeScene_ = -1;
    uint64_t sceneLoads_ = 0;
    int pendingScene_ = -1;
    std::string lastSceneError_;
    int screenWidth_ = 1280, screenHeight_ = 720;
    bool headless_ = true;
    bool networkReachable_ = true;
    bool quitRequested_ = false;
    bool appPaused_ = false;
};

}  // namespace eng
