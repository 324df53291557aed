#include "platform/web/WebPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "platform/scenario/ScenarioRunner.h"
#endif

namespace eng {

namespace {
World* g_pageWorld = nullptr;
}  // namespace

void WebPage::attach(World* world) { g_pageWorld = world; }

}  // namespace eng

#ifdef __EMSCRIPTEN__
// The state as JSON, valid until the next call; null before the window opens.
extern "C" EMSCRIPTEN_KEEPALIVE const char* keycard_state() {
    static std::string text;
    if (!eng::g_pageWorld) return nullptr;
    text = eng::ScenarioRunner::dumpState(*eng::g_pageWorld).dump(-1, ' ', false,
                                                                  nlohmann::json::error_handler_t::replace);
    return text.c_str();
}
#endif
