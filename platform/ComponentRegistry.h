#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace eng {

// Creates components by class name, for scene files and the scenario runner.
class ComponentRegistry {
public:
    struct Entry {
        std::function<std::unique_ptr<Component>()> make;
        uint8_t handlerBits;
    };
    static ComponentRegistry& instance();

    void add(const char* name, Entry e) { entries_[name] = std::move(e); }
    const Entry* find(std::string_view name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

    template <class T>
    struct Registrar {
        Registrar() {
            instance().add(T::kClassName, {[] { return std::unique_ptr<Component>(new T()); }, handlerBitsOf<T>()});
        }
    };

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace eng

// In the component's .cpp, at global scope. The libraries are linked whole so
// these registrations are never dropped.
#define ENG_REGISTER_COMPONENT(C) \
    static const ::eng::ComponentRegistry::Registrar<C> engRegistrar_##C {}
