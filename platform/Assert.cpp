/*
 * Routes failed assertions through one global handler pointer that can be swapped at run time. If
 * an installed handler returns, so does assertFailed(), and the code after the assertion carries
 * on.
 */
#include "platform/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {
void defaultHandler(const char* expr, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, expr, message);
    std::abort();
}
AssertHandler g_handler = &defaultHandler;
}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) {
    AssertHandler old = g_handler;
    // Null restores the default, so the pointer can be called without a check.
    g_handler = handler ? handler : &defaultHandler;
    return old;
}

void assertFailed(const char* expr, const char* message, const char* file, int line) {
    g_handler(expr, message, file, line);
}
}  // namespace eng
