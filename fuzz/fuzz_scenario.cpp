// The scenario script check every run makes before its first command, on any
// text: it accepts the script or names the line and the reason. No frame runs.
#include <string_view>

#include "FuzzFiles.h"
#include "platform/World.h"
#include "platform/scenario/ScenarioRunner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::World world;
    eng::ScenarioRunner runner(world);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::ScenarioStatus st = runner.checkText(text, "fuzz.scenario");
    if (!st && st.message.rfind("fuzz.scenario:", 0) != 0) std::abort();  // an error names its line
    if (world.frameCount() != 0) std::abort();
    return 0;
}
