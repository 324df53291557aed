#pragma once
#include "platform/SlotTable.h"

namespace eng {

// Base of everything game code may hold a handle to (objects, transforms,
// components). The slot lives exactly as long as the target.
class Handled {
public:
    Handled() : id_(SlotTable::instance().acquire(this)) {}
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;
    virtual ~Handled() { SlotTable::instance().release(id_); }
    SlotTable::Id handleId() const { return id_; }

private:
    SlotTable::Id id_;
};

// A safe reference: reads as none once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Handled*>(target)->handleId() : SlotTable::Id{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        void* p = SlotTable::instance().lookup(id_);
        return p ? static_cast<T*>(static_cast<Handled*>(p)) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { id_ = {}; }
    SlotTable::Id id() const { return id_; }

private:
    SlotTable::Id id_{};
};

}  // namespace eng
