/*
 * Runs the frame loop and the life cycle of objects and components. A component that goes live
 * waits in pendingFirstFrame_, gets onFirstFrame in the next step, and only then joins the
 * per-frame lists that runList walks. Those lists hold raw pointers, so each component keeps its
 * own index in them and leaves by blanking its entry. The queues for first frames and destroys
 * hold Refs instead, which read as null once the object is gone. The destroy calls only queue;
 * runDestroys does the work late in step, and doLoadScene uses the same path to clear the old
 * scene.
 */
#include "platform/World.h"

#include <algorithm>
#include <atomic>

#include "platform/Assert.h"
#include "platform/anim/AnimationClip.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"

namespace eng {

// The counter is shared by all worlds, so a slot number means the same type in each of them. A
// world's slot table can therefore have gaps: if a world adds only the type holding slot 1, its
// table has two entries and entry 0 is nullptr.
size_t World::nextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

// The tween system gets a reference to a world still under construction: roots_, the lists and
// systems_ are declared after tweens_ and do not exist yet at this point.
World::World() : tweens_(std::make_unique<TweenSystem>(*this)) {
    frameList_.reserve(256);
    lateList_.reserve(64);
    physicsList_.reserve(64);
    pendingFirstFrame_.reserve(256);
    // Animator states name their clips in scene files, so every world can load them.
    registerAnimClips(assets_);
}

World::~World() {
    // Settings changed since the last frame are not lost on the way out.
    if (prefs_.dirty()) prefs_.save();
    // Tear down without running game handlers: the program is ending.
    roots_.clear();
    // Systems go after the objects, so the raw pointers in systemSlots_ still hold while component
    // destructors run.
    systems_.clear();
}

// ---- lists -------------------------------------------------------------------

void World::goLive(Component& c) {
    ENG_ASSERT(!c.live_, "component already live");
    // Set before onEnable, so a handler that disables its own component passes goDormant's
    // assertion.
    c.live_ = true;
    c.onEnable();
    if (!c.live_) return;  // onEnable disabled it again
    if (!c.started_) {
        // A component switched off and on again before its first frame is still queued; the flag
        // keeps it from being queued twice.
        if (!c.startPending_) {
            c.startPending_ = true;
            pendingFirstFrame_.emplace_back(&c);
        }
    } else {
        registerLists(c);
    }
}

void World::goDormant(Component& c) {
    ENG_ASSERT(c.live_, "component not live");
    // The flag and the list entries are cleared before onDisable. If that handler enables the
    // component again, the new registration stands instead of being wiped here.
    c.live_ = false;
    unregisterLists(c);
    c.onDisable();
}

// An index of -1 means "not in this list", so a repeated call adds nothing. That matters when
// onFirstFrame turns its component off and on: goLive registers it, then runFirstFrames calls here
// again.
void World::registerLists(Component& c) {
    if ((c.handlerBits_ & kHandlesFrame) && c.frameIndex_ < 0) {
        c.frameIndex_ = static_cast<int32_t>(frameList_.size());
        frameList_.push_back(&c);
    }
    if ((c.handlerBits_ & kHandlesLateFrame) && c.lateIndex_ < 0) {
        c.lateIndex_ = static_cast<int32_t>(lateList_.size());
        lateList_.push_back(&c);
    }
    if ((c.handlerBits_ & kHandlesPhysicsStep) && c.physicsIndex_ < 0) {
        c.physicsIndex_ = static_cast<int32_t>(physicsList_.size());
        physicsList_.push_back(&c);
    }
}

void World::unregisterLists(Component& c) {
    // Leave a hole; lists are compacted (keeping order) after they run.
    if (c.frameIndex_ >= 0) {
        // Erasing the entry would shift the later ones, making their stored indices wrong and
        // causing a running runList to skip one.
        frameList_[static_cast<size_t>(c.frameIndex_)] = nullptr;
        c.frameIndex_ = -1;
        listDirty_[kFrame] = true;
    }
    if (c.lateIndex_ >= 0) {
        lateList_[static_cast<size_t>(c.lateIndex_)] = nullptr;
        c.lateIndex_ = -1;
        listDirty_[kLate] = true;
    }
    if (c.physicsIndex_ >= 0) {
        physicsList_[static_cast<size_t>(c.physicsIndex_)] = nullptr;
        c.physicsIndex_ = -1;
        listDirty_[kPhysics] = true;
    }
}

// Closes the holes in place and renumbers the survivors in their old order: A, null, B, null, C
// becomes A, B, C with indices 0, 1, 2. It must not run while the list is being walked, so runList
// calls it after its loop.
void World::compactList(ListKind kind) {
    if (!listDirty_[kind]) return;
    auto& l = list(kind);
    size_t out = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        Component* c = l[i];
        if (!c) continue;
        int32_t& index = kind == kFrame ? c->frameIndex_ : kind == kLate ? c->lateIndex_ : c->physicsIndex_;
        index = static_cast<int32_t>(out);
        l[out++] = c;
    }
    l.resize(out);
    listDirty_[kind] = false;
}

void World::runList(ListKind kind) {
    auto& l = list(kind);
    iterating_ = kind;
    // Components added during the run start next frame.
    const size_t n = l.size();
    // Walks by index because a handler may append and reallocate the vector. The bound holds for
    // one run only: a component joining physicsList_ in one fixed step is called in the next, even
    // within the same frame.
    for (size_t i = 0; i < n; ++i) {
        Component* c = l[i];
        if (!c) continue;
        switch (kind) {
            case kFrame: c->onFrame(); break;
            case kLate: c->onLateFrame(); break;
            case kPhysics: c->onPhysicsStep(); break;
        }
    }
    iterating_ = -1;
    compactList(kind);
}

void World::runFirstFrames() {
    // Components enabled by another's onFirstFrame also start this frame.
    for (size_t i = 0; i < pendingFirstFrame_.size(); ++i) {
        Component* c = pendingFirstFrame_[i].get();
        if (!c) continue;
        // Cleared even when the component is skipped below, so one that was disabled meanwhile is
        // queued afresh the next time it goes live.
        c->startPending_ = false;
        if (!c->live_ || c->started_) continue;
        c->started_ = true;
        c->onFirstFrame();
        // onFirstFrame may have disabled the component, in which case goLive registers it later,
        // as started_ is now set.
        if (c->live_) registerLists(*c);
    }
    pendingFirstFrame_.clear();
}

// ---- frame -------------------------------------------------------------------

void World::fixedSteps() {
    // The cap limits catch-up after a slow frame. With a fixed step of 0.02, a maximum of 0.1 and
    // a frame of 0.5, five steps run, not twenty-five; time_.time still advances by the full 0.5.
    time_.fixedAccumulator += std::min(time_.deltaTime, time_.maximumDeltaTime);
    // Read once, so a step length changed by a handler takes effect next frame. It must be above
    // zero or the loop would not end. What is left over stays in the accumulator: 0.05 at a step
    // of 0.02 runs two steps and carries 0.01.
    const double fdt = time_.fixedDeltaTime;
    // A small epsilon keeps 1/60 frames from drifting a step late.
    while (time_.fixedAccumulator + 1e-9 >= fdt) {
        time_.fixedAccumulator -= fdt;
        time_.inFixedStep = true;
        runList(kPhysics);
        eachSystem([&](EngineSystem& s) { s.physicsStep(*this, fdt); });
        time_.inFixedStep = false;
        eachSystem([&](EngineSystem& s) { s.afterPhysicsStep(*this); });
    }
}

void World::step(double realDelta) {
    time_.frameCount++;
    time_.unscaledDeltaTime = realDelta;
    // Only game time is scaled: at a time scale of 0.5, a real 0.02 gives a deltaTime of 0.01. At
    // 0 no fixed time builds up, yet onFrame still runs.
    time_.deltaTime = realDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += realDelta;
    routines_.setClock(time_.time, time_.realtimeSinceStartup, time_.frameCount);

    input_.beginFrame();
    eachSystem([&](EngineSystem& s) { s.beginFrame(*this); });
    runFirstFrames();
    fixedSteps();
    runList(kFrame);
    routines_.update();
    tweens_->update(time_.deltaTime, time_.unscaledDeltaTime);
    eachSystem([&](EngineSystem& s) { s.frame(*this); });
    runList(kLate);
    eachSystem([&](EngineSystem& s) { s.lateFrame(*this); });
    runDestroys();
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        // Cleared before loading, so a loadScene call made by a handler during the load is kept
        // for the next frame.
        pendingScene_ = -1;
        std::string err;
        if (!doLoadScene(index, err)) Log::error("scene " + std::to_string(index) + " not loaded: " + err);
    }
    eachSystem([&](EngineSystem& s) { s.endFrame(*this); });
    // A store that cannot be written is retried once a second, not every
    // frame: each try builds the whole file and touches the disk.
    if (prefs_.dirty() && (!prefs_.failing() || time_.realtimeSinceStartup >= prefsRetryAt_) && !prefs_.save())
        prefsRetryAt_ = time_.realtimeSinceStartup + kPrefsRetrySeconds;
}

void World::setAppPaused(bool paused) {
    if (paused == appPaused_) return;
    appPaused_ = paused;
    std::vector<Component*> live;
    for (auto& r : roots_) r->getComponentsInChildren<Component>(live);
    // Handlers may change the tree, so the walk uses a snapshot of Refs and checks live_ again
    // just before each call.
    std::vector<Ref<Component>> refs(live.begin(), live.end());
    for (auto& r : refs)
        if (Component* c = r.get(); c && c->live_) c->onAppPause(paused);
    for (auto& s : systems_) s->appPaused(*this, paused);
}

// ---- objects -----------------------------------------------------------------

GameObject* World::createObject(std::string name, GameObject* parent) {
    return adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* World::adopt(std::unique_ptr<GameObject> obj, GameObject* parent) {
    ENG_ASSERT(obj && !obj->world_ && !obj->parent_, "adopt takes a detached object");
    if (parent) return parent->addChild(std::move(obj));
    GameObject* raw = obj.get();
    roots_.push_back(std::move(obj));
    // The object is already in roots_ and its whole tree knows the world before refreshActive
    // turns it on, so handlers run from there can find both.
    raw->setWorldRecursive(this);
    raw->refreshActive(true);
    return raw;
}

GameObject* World::instantiate(const TemplateRef& ref, GameObject* parent) {
    if (!sceneProvider_) {
        Log::error("cannot instantiate \"" + ref.path + "\": no scene provider");
        return nullptr;
    }
    std::string err;
    std::unique_ptr<GameObject> obj = sceneProvider_->buildTemplate(*this, ref, err);
    if (!obj) {
        Log::error("cannot instantiate \"" + ref.path + "\": " + err);
        return nullptr;
    }
    return adopt(std::move(obj), parent);
}

GameObject* World::instantiate(const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    if (!sceneProvider_) {
        Log::error("cannot instantiate \"" + ref.path + "\": no scene provider");
        return nullptr;
    }
    std::string err;
    std::unique_ptr<GameObject> obj = sceneProvider_->buildTemplate(*this, ref, err);
    if (!obj) {
        Log::error("cannot instantiate \"" + ref.path + "\": " + err);
        return nullptr;
    }
    // Placed in world space before any handler runs.
    if (parent) {
        // The object is not attached yet, so its local values are worked out against the parent it
        // is about to get.
        obj->transform().setLocalPosition(parent->transform().inverseTransformPoint(position));
        // World rotation is parent times local, hence the inverse on the left: for a parent turned
        // 90 degrees and a wanted 120 about the same axis, the local turn is 30.
        obj->transform().setLocalRotation(glm::inverse(parent->transform().rotation()) * rotation);
    } else {
        obj->transform().setLocalPosition(position);
        obj->transform().setLocalRotation(rotation);
    }
    return adopt(std::move(obj), parent);
}

void World::destroy(GameObject* obj) {
    if (!obj || obj->destroyPending_) return;
    obj->markDestroyPending();
    // Held as a Ref because the object may go earlier along with its parent; runDestroys then
    // skips the entry.
    pendingDestroyObjects_.emplace_back(obj);
}

void World::destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    // Marking does not take the component off its lists, so its handlers can still run until
    // runDestroys reaches it.
    c->destroyPending_ = true;
    pendingDestroyComponents_.emplace_back(c);
}

void World::keepAcrossLoads(GameObject* obj) {
    if (!obj) return;
    while (obj->parent_) obj = obj->parent_;  // only roots survive loads
    // The mark is on the root, so the whole tree survives, siblings of the given object included.
    obj->keepAcrossLoads_ = true;
}

void World::destroyComponentNow(Component* c) {
    if (c->live_) goDormant(*c);
    routines_.stopAll(c);
    tweens_->killTarget(c);
    if (c->created_) c->onDestroy();
    GameObject* o = c->object_;
    auto& v = o->components_;
    // Looked up only after onDestroy, since that handler may have changed the component list. Once
    // erased, c must not be used.
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
}

void World::destroyNow(GameObject* obj) {
    // Disable handlers run over the whole subtree first, then destroy handlers
    // bottom up, then memory goes.
    bool wasActive = obj->activeInHierarchy_;
    if (wasActive) {
        obj->activeInHierarchy_ = true;
        obj->refreshActive(false);
    }
    struct Walk {
        static void destroyHandlers(World& w, GameObject* o) {
            for (auto& ch : o->children_) destroyHandlers(w, ch.get());
            for (auto& c : o->components_) {
                if (c->live_) w.goDormant(*c);
                w.routines_.stopAll(c.get());
                w.tweens_->killTarget(c.get());
                // Makes a later destroy call on this component, from its own or another's
                // onDestroy, return without queueing it.
                c->destroyPending_ = true;
                if (c->created_) c->onDestroy();
            }
            // Tweens can target the transform or the object itself as well as a component, so each
            // is cleared separately.
            w.tweens_->killTarget(&o->transform());
            w.tweens_->killTarget(o);
        }
    };
    Walk::destroyHandlers(*this, obj);
    // The subtree is freed only here, after the handlers of every level have run, so onDestroy can
    // still read the objects around it.
    std::unique_ptr<GameObject> self = obj->detachFromParent();
    self.reset();
}

void World::runDestroys() {
    // Handlers may destroy more; loop until nothing is pending.
    while (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty()) {
        // The batch is moved out first, so destroys requested by handlers go into the member queue
        // for the next pass and do not disturb this loop.
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(c);
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& r : objs)
            if (GameObject* o = r.get()) destroyNow(o);
    }
}

// Splits at the first slash: "Root/Arm/Hand" looks for a root "Root", then "Arm/Hand" inside it.
// If that fails, later roots of the same name are tried too.
GameObject* World::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& r : roots_)
        if (r->name_ == head && !r->destroyPending_) {
            if (rest.empty()) return r.get();
            if (GameObject* g = r->find(rest)) return g;
        }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    struct S {
        static GameObject* f(GameObject* o, std::string_view tag) {
            // Skips the whole subtree, so a tagged child under an inactive or dying parent is not
            // found.
            if (!o->activeInHierarchy() || o->isDestroyPending()) return nullptr;
            if (o->tag() == tag) return o;
            for (auto& c : o->children())
                if (GameObject* g = f(c.get(), tag)) return g;
            return nullptr;
        }
    };
    for (auto& r : roots_)
        if (GameObject* g = S::f(r.get(), tag)) return g;
    return nullptr;
}

// ---- scenes ------------------------------------------------------------------

void World::loadScene(int buildIndex) { pendingScene_ = buildIndex; }

// The old objects are gone before this returns, so a caller must not rely on pointers to objects
// that were not kept. A request made earlier through loadScene stays pending.
bool World::loadSceneNow(int buildIndex, std::string& error) { return doLoadScene(buildIndex, error); }

bool World::doLoadScene(int index, std::string& error) {
    if (!sceneProvider_) {
        error = "no scene provider";
        lastSceneError_ = error;
        return false;
    }
    if (index < 0 || index >= sceneProvider_->sceneCount()) {
        error = "no scene with build index " + std::to_string(index);
        lastSceneError_ = error;
        return false;
    }
    std::vector<std::unique_ptr<GameObject>> roots;
    // The new scene is built in full before anything old is touched, so a failure returns with the
    // current objects in place.
    if (!sceneProvider_->buildScene(*this, index, roots, error)) {
        lastSceneError_ = error;
        return false;
    }
    eachSystem([&](EngineSystem& s) { s.sceneUnloading(*this); });
    // Everything not kept goes, with its handlers, before the new scene arrives.
    std::vector<Ref<GameObject>> doomed;
    for (auto& r : roots_)
        if (!r->keepAcrossLoads_) doomed.emplace_back(r.get());
    for (auto& d : doomed)
        if (GameObject* o = d.get()) destroy(o);
    // Also carries out destroys that were queued before the load, those inside kept roots
    // included.
    runDestroys();
    // Every object is in the world before the first handler runs, so a
    // component's onCreate can find the objects listed after its own.
    std::vector<std::pair<Ref<GameObject>, bool>> adopted;
    adopted.reserve(roots.size());
    for (auto& r : roots) {
        bool active = r->activeSelf();
        // Switched off before adoption, so joining the world starts no handlers; the wanted state
        // is remembered and restored below.
        r->setActive(false);
        adopted.emplace_back(adopt(std::move(r)), active);
    }
    for (auto& [ref, active] : adopted)
        if (GameObject* o = ref.get(); o && active && !o->isDestroyPending()) o->setActive(true);
    // Updated after the activation loop, so handlers started by it still read the previous scene
    // index and load count.
    activeScene_ = index;
    ++sceneLoads_;
    return true;
}

}  // namespace eng
