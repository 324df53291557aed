/*
 * Caches assets by kind and name, running the kind's loader on a miss. Failures are not cached, so
 * a later get() tries again.
 */
#include "platform/AssetStore.h"

namespace eng {

Asset* AssetStore::get(const std::string& kind, const std::string& name, std::string& error) {
    auto key = std::make_pair(kind, name);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
    auto l = loaders_.find(kind);
    if (l == loaders_.end()) {
        error = "unknown asset kind \"" + kind + "\"";
        return nullptr;
    }
    // The loader receives the store itself and can fetch other assets while it builds this one.
    std::unique_ptr<Asset> a = l->second(*this, name, error);
    if (!a) {
        if (error.empty()) error = "no " + kind + " named \"" + name + "\"";
        return nullptr;
    }
    return add(kind, name, std::move(a));
}

Asset* AssetStore::add(const std::string& kind, const std::string& name, std::unique_ptr<Asset> a) {
    a->name_ = name;
    Asset* raw = a.get();
    // Adding under a key already in use destroys the earlier asset, and raw pointers to it dangle.
    assets_[std::make_pair(kind, name)] = std::move(a);
    return raw;
}

}  // namespace eng
