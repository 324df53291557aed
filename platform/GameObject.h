#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace eng {

class World;

// A scene object: name, tag, layer, active flag, a transform, components and
// children. Parents own their children; the world owns the roots. An object
// built outside a world (by a scene loader) runs no handlers until the world
// adopts it.
class GameObject : public Handled {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int32_t layer() const { return layer_; }
    void setLayer(int32_t l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs onCreate (first time) and onEnable of the whole subtree in
    // hierarchy order; deactivating runs onDisable and ends the subtree's routines.
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return children_[i].get(); }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t siblingIndex() const;
    // Moves this object under `newParent` (nullptr: a root of its world). With
    // keepWorld the world position, rotation and scale stay as they were.
    void setParent(GameObject* newParent, bool keepWorld = true);
    // Adds a detached object as the last child; handlers run if this object is
    // in a world and active.
    GameObject* addChild(std::unique_ptr<GameObject> child);
    // Finds a descendant by a relative path "A/B/C" (names; first match wins).
    GameObject* find(std::string_view path) const;
    // Path from the root of the world, "Root/Child/Leaf".
    std::string path() const;

    World* world() const { return world_; }
    bool isDestroyPending() const { return destroyPending_; }
    bool keptAcrossLoads() const { return keepAcrossLoads_; }

    // ---- components ----
    template <class T>
    T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c), handlerBitsOf<T>());
        return raw;
    }
    // For the registry: a component made by class name.
    Component* attach(std::unique_ptr<Component> c, uint8_t handlerBits);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first, this object included; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && world_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && world_) return;
        getComponents<T>(out);
        for (auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class World;
    friend class Component;
    void setWorldRecursive(World* w);
    void refreshActive(bool parentActive);  // recompute and run handlers
    void activateComponents();
    void deactivateComponents();
    void markDestroyPending();
    std::unique_ptr<GameObject> detachFromParent();

    std::string name_;
    std::string tag_ = "Untagged";
    int32_t layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until adopted by a world
    bool destroyPending_ = false;
    bool keepAcrossLoads_ = false;
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
