#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/scene/FieldCodec.h"

namespace eng {

// Builds scenes and templates from the JSON files under the data folder (the
// format is described in platform/scene/FORMAT.md). A file that fails is
// refused whole: its objects are built detached, every reference is resolved,
// and only then does the world get them. Parsed templates are cached, so
// instantiating one at run time reads no file after the first time; a scene
// file is parsed each time it loads.
//
// Limits, past which a file is refused with the located error: objects nest at
// most kMaxDepth levels (a template instance adds one level to its objects'
// depth where it is placed), and one scene, or one template instantiated at run time, builds at
// most kMaxObjects objects with its templates expanded. Files are named
// relative to the data folder and never reach outside it.
class SceneLoader : public SceneProvider {
public:
    static constexpr int kMaxDepth = 100;
    static constexpr size_t kMaxObjects = 50000;

    explicit SceneLoader(std::string dataDir = "assets");

    // Reads the build list (build.json); false with `error` when it is missing
    // or wrong. Until it succeeds there are no scenes.
    bool open(std::string& error);
    const std::string& dataDir() const { return dataDir_; }
    const std::vector<std::string>& scenePaths() const { return scenes_; }

    bool buildScene(World& world, int buildIndex, std::vector<std::unique_ptr<GameObject>>& roots,
                    std::string& error) override;
    std::unique_ptr<GameObject> buildTemplate(World& world, const TemplateRef& ref, std::string& error) override;
    int sceneCount() const override { return static_cast<int>(scenes_.size()); }

    // Builds the root objects of a scene file, detached and fully resolved.
    bool buildScene(World& world, const std::string& path, std::vector<std::unique_ptr<GameObject>>& roots,
                    std::string& error);
    // Forgets parsed files (after they changed on disk).
    void clearCache() { cache_.clear(); }

    // A parsed file with its text, kept for line numbers in messages.
    struct Document {
        std::string path;      // as named in data, relative to the data folder
        std::string fullPath;  // as opened
        std::string text;
        Json json;
        // "FILE:LINE: at POINTER: message" for a JSON pointer into this file.
        std::string error(const std::string& pointer, const std::string& message) const;
    };
    // The parsed file, from the cache after the first time; nullptr with
    // `error` when it cannot be read or is malformed.
    const Document* document(const std::string& path, std::string& error);

private:
    std::string dataDir_;
    std::vector<std::string> scenes_;
    std::map<std::string, std::unique_ptr<Document>, std::less<>> cache_;
};

// Line (from 1) of the value at a JSON pointer in well-formed JSON text; for a
// pointer that goes past what the text holds, the line of the deepest part found.
int jsonLineOf(std::string_view text, std::string_view pointer);

}  // namespace eng
