/*
 * Keeps one process-wide window factory, null until set, behind a setter and a getter.
 */
#include "platform/scenario/WindowHost.h"

namespace eng {

namespace {
WindowHost::Factory& slot() {
    static WindowHost::Factory f = nullptr;
    return f;
}
}  // namespace

void WindowHost::setFactory(Factory f) { slot() = f; }
WindowHost::Factory WindowHost::factory() { return slot(); }

}  // namespace eng
