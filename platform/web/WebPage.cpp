#include "platform/web/WebPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>
#include <string_view>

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

// One `expect ...` line of a scenario script against the running game: empty
// when it holds, else why not. Only expectations: they look and run no frame.
extern "C" EMSCRIPTEN_KEEPALIVE const char* keycard_check(const char* line) {
    static std::string text;
    const std::string_view l = line ? line : "";
    if (!eng::g_pageWorld) return "the game has not started";
    if (l.substr(0, 7) != "expect ") return "only expect lines are checked";
    eng::ScenarioRunner runner(*eng::g_pageWorld);
    const eng::ScenarioStatus st = runner.runText(l, "page");
    text = st ? "" : st.message;
    return text.c_str();
}

// One scenario line that puts the player somewhere or turns its view, for
// the page's tests to meet what a player meets far into a map: empty when it
// ran, else why not. Only lines that take effect at once, between two of the
// page's frames; a line that runs frames of its own (a wait, a press) would
// step the world behind the browser's back.
extern "C" EMSCRIPTEN_KEEPALIVE const char* keycard_run(const char* line) {
    static std::string text;
    const std::string_view l = line ? line : "";
    if (!eng::g_pageWorld) return "the game has not started";
    const std::string_view word = l.substr(0, l.find(' '));
    if (word != "goto" && word != "look" && word != "lookat") return "only goto, look and lookat lines are run";
    eng::ScenarioRunner runner(*eng::g_pageWorld);
    const eng::ScenarioStatus st = runner.runText(l, "page");
    text = st ? "" : st.message;
    return text.c_str();
}
#endif
