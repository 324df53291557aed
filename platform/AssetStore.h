#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace eng {

// A shared, named asset: material, texture, sprite, clip, font, mesh ...
// Concrete classes declare `static constexpr const char* kAssetKind`.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetName() const { return name_; }

private:
    friend class AssetStore;
    std::string name_;
};

// Loads assets on first use by kind and name from the data folder. Each kind
// registers a loader (the rendering module registers "material", "texture",
// "sprite"; audio registers "clip"; ...). Loaded assets live as long as the
// store.
class AssetStore {
public:
    using Loader = std::function<std::unique_ptr<Asset>(AssetStore&, const std::string& name, std::string& error)>;

    void setDataDir(std::string dir) { dataDir_ = std::move(dir); }
    const std::string& dataDir() const { return dataDir_; }

    void registerKind(const std::string& kind, Loader loader) { loaders_[kind] = std::move(loader); }
    bool hasKind(const std::string& kind) const { return loaders_.count(kind) != 0; }

    // The asset, loading it if needed; nullptr with `error` set on failure.
    Asset* get(const std::string& kind, const std::string& name, std::string& error);
    template <class T>
    T* get(const std::string& name, std::string& error) {
        return static_cast<T*>(get(T::kAssetKind, name, error));
    }
    // Adds an asset made in code (generated textures, tests).
    Asset* add(const std::string& kind, const std::string& name, std::unique_ptr<Asset> a);

private:
    std::string dataDir_ = "assets";
    std::map<std::string, Loader> loaders_;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Asset>> assets_;
};

}  // namespace eng
