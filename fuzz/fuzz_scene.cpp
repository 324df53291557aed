// The scene and template loader on any file, beside the shipped data so a
// file can name the real templates, materials and textures: it builds the
// objects or refuses the file with a located error. Each input is tried as a
// scene and as a template.
#include <filesystem>

#include "FuzzFiles.h"
#include "platform/World.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/SceneLoader.h"

namespace fs = std::filesystem;

namespace {

// A data folder of links to the shipped folders, and the input as its one file.
const std::string& fuzzData() {
    static const std::string dir = [] {
        std::string d = fuzz::scratchDir() + "/data";
        fs::create_directories(d);
        for (const auto& e : fs::directory_iterator(fuzz::dataDir()))
            fs::create_symlink(e.path(), fs::path(d) / e.path().filename());
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    fuzzData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(fuzzData() + "/fuzz.json", data, size);
    eng::World world;
    eng::registerRenderAssets(world.assets());
    world.assets().setDataDir(fuzzData());
    eng::SceneLoader loader(fuzzData());
    world.setSceneProvider(&loader);
    std::string err;
    std::vector<std::unique_ptr<eng::GameObject>> roots;
    if (!loader.buildScene(world, "fuzz.json", roots, err) && err.empty()) std::abort();
    roots.clear();
    err.clear();
    auto obj = loader.buildTemplate(world, eng::TemplateRef{"fuzz.json"}, err);
    if (!obj && err.empty()) std::abort();
    obj.reset();
    eng::Log::clear();
    return 0;
}
