#pragma once

namespace eng {

class World;

// The program's side of the web page: the page reads the game's state (as
// the scenario scripts see it) through the exported `keycard_state`, and
// checks a script's `expect` line with `keycard_check`, for its tests and
// benchmark; `keycard_run` moves the player or its view (a `goto`, `look`
// or `lookat` line). Does nothing outside the browser.
class WebPage {
public:
    // The world whose state the page reads; none once it is gone.
    static void attach(World* world);
};

}  // namespace eng
