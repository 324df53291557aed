/*
 * Keeps the ownership tree of scene objects and runs component handlers when an object's effective
 * active state changes. setActive, setParent and addChild lead into refreshActive, which derives
 * activeInHierarchy_ from the parent's state and the object's own, then walks the children. Tree
 * edits come first: parent_, the owning list and world_ must agree before refreshActive runs,
 * because handlers may call back into these methods.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Assert.h"
#include "platform/World.h"

namespace eng {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Members are destroyed in reverse order of declaration, so without the explicit clears
// components_ would go before children_.
GameObject::~GameObject() {
    // Children first, then components, so handles to any of them read as none.
    children_.clear();
    components_.clear();
}

size_t GameObject::siblingIndex() const {
    // A parentless object without a world searches its own children, never finds itself and gets
    // 0.
    const auto& list = parent_ ? parent_->children_ : (world_ ? world_->roots_ : children_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // Outside a world only the flag is stored; it counts once refreshActive runs with world_ set.
    if (!world_) return;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Recomputes active-in-hierarchy down the subtree. Activation runs handlers
// parent first (pre-order); deactivation also runs parent first, as the
// hierarchy is walked in the same order both ways.
void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && world_ != nullptr && !destroyPending_;
    // An unchanged result ends the walk, since the children's state depends on this object only
    // through this flag.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    if (now)
        activateComponents();
    else
        deactivateComponents();
    // Handlers may reparent or destroy children; walk a snapshot of handles.
    const size_t n = children_.size();
    if (n == 0) return;
    // Up to 8 children fit in the stack array; a ninth moves all handles to the vector.
    Ref<GameObject> small[8];
    std::vector<Ref<GameObject>> big;
    Ref<GameObject>* kids = small;
    if (n > 8) {
        big.resize(n);
        kids = big.data();
    }
    for (size_t i = 0; i < n; ++i) kids[i] = children_[i].get();
    // Skips children destroyed or moved elsewhere by a handler, and reads activeInHierarchy_
    // afresh because a handler may have flipped it.
    for (size_t i = 0; i < n; ++i)
        if (GameObject* c = kids[i].get(); c && c->parent_ == this) c->refreshActive(activeInHierarchy_);
}

void GameObject::activateComponents() {
    // Index loop: onCreate may add components to this object.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending_) continue;
        if (!c->created_) {
            // Set before the call, so a nested activation from inside onCreate cannot run it
            // twice.
            c->created_ = true;
            c->onCreate();
            if (!activeInHierarchy_) break;  // onCreate deactivated us
        }
        if (c->enabled_ && !c->live_ && !c->destroyPending_) world_->goLive(*c);
    }
}

void GameObject::deactivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->live_) world_->goDormant(*c);
        // Also covers components that were not live, and comes after goDormant so routines started
        // during that call end too.
        world_->routines_.stopAll(c);
    }
}

Component* GameObject::attach(std::unique_ptr<Component> c, uint8_t handlerBits) {
    Component* raw = c.get();
    // The back pointers must be set before onCreate, which may use gameObject() and world(). On an
    // inactive object onCreate is left to activateComponents.
    raw->object_ = this;
    raw->world_ = world_;
    raw->handlerBits_ = handlerBits;
    components_.push_back(std::move(c));
    if (world_ && activeInHierarchy_) {
        raw->created_ = true;
        raw->onCreate();
        if (raw->enabled_ && activeInHierarchy_ && !raw->live_ && !raw->destroyPending_) world_->goLive(*raw);
    }
    return raw;
}

void GameObject::setWorldRecursive(World* w) {
    world_ = w;
    for (auto& c : components_) c->world_ = w;
    for (auto& ch : children_) ch->setWorldRecursive(w);
}

std::unique_ptr<GameObject> GameObject::detachFromParent() {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    ENG_ASSERT(it != list.end(), "object not found under its parent");
    // Take ownership before erasing the slot, or erase would destroy this object. The caller must
    // keep the result alive.
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    transform_.markDirty();
    return self;
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    ENG_ASSERT(world_ || !parent_ || true, "");
    for (GameObject* p = newParent; p; p = p->parent_) ENG_ASSERT(p != this, "an object cannot be its own ancestor");
    // Read the world pose while the old parent is still in place; detaching changes what these
    // return.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    World* w = world_ ? world_ : (newParent ? newParent->world_ : nullptr);
    std::unique_ptr<GameObject> self;
    if (parent_ || world_) {
        self = detachFromParent();
    } else {
        ENG_ASSERT(false, "setParent on a detached root: use addChild or World::adopt");
        return;
    }
    parent_ = newParent;
    transform_.markDirty();
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        w->roots_.push_back(std::move(self));
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // Local scale is world scale divided by the parent's, per axis: world 6 under a parent of
        // 2 gives 3. A zero parent axis keeps the world value to avoid dividing by zero.
        Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3(1, 1, 1);
        transform_.setLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                      ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    if (w != world_) setWorldRecursive(w);
    // Moving between two active parents leaves the state unchanged, so no handlers run.
    if (world_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::addChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    ENG_ASSERT(raw && !raw->parent_ && !raw->world_, "addChild takes a detached object");
    raw->parent_ = this;
    raw->transform_.markDirty();
    children_.push_back(std::move(child));
    if (world_) {
        raw->setWorldRecursive(world_);
        raw->refreshActive(activeInHierarchy_);
    }
    return raw;
}

GameObject* GameObject::find(std::string_view path) const {
    if (path.empty()) return const_cast<GameObject*>(this);
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& c : children_)
        if (c->name_ == head && !c->destroyPending_) {
            if (rest.empty()) return c.get();
            // A failed branch falls through to the next sibling of the same name: for "A/B", a
            // first A without B does not hide a second A that has it.
            if (GameObject* g = c->find(rest)) return g;
        }
    return nullptr;
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

// Only sets flags, over the whole subtree; the next refreshActive then computes each object as
// inactive.
void GameObject::markDestroyPending() {
    destroyPending_ = true;
    for (auto& c : children_) c->markDestroyPending();
}

}  // namespace eng
