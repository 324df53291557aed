// The preference store reading a file of any contents, then what the store
// promises about it: a damaged file is moved aside and the run starts empty,
// and whatever it kept is written back and read again unchanged.
#include <cstdlib>
#include <filesystem>

#include "FuzzFiles.h"
#include "platform/PrefStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = fuzz::scratchDir() + "/prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = dir + "/prefs.json";
    fuzz::writeFile(path, data, size);

    eng::PrefStore store;
    store.open(path);
    if (store.path().empty()) std::abort();  // a regular file is always kept as the store
    for (const auto& [key, value] : store.entries()) {
        (void)store.getInt(key);
        (void)store.getFloat(key);
    }
    const auto kept = store.entries();
    // Force a write of what was read, as the first change of a run would,
    // through a key the file does not hold (an input may hold any key).
    std::string touch = "fuzz.touch";
    while (kept.count(touch)) touch += "+";
    store.setInt(touch, 1);
    store.deleteKey(touch);
    if (!store.save()) std::abort();

    eng::PrefStore again;
    again.open(path);
    if (again.entries() != kept) std::abort();
    // Nothing was left beside the store but the file and a damaged copy.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != "prefs.json" && name != "prefs.json.damaged") std::abort();
    }
    return 0;
}
