#pragma once
// Programmer errors stop the program through one replaceable hook, so tests can
// turn an assertion into a failure they observe instead of an abort.
namespace eng {

using AssertHandler = void (*)(const char* expr, const char* message, const char* file, int line);

// Installs a handler; returns the previous one. The default prints and aborts.
AssertHandler setAssertHandler(AssertHandler handler);
void assertFailed(const char* expr, const char* message, const char* file, int line);

}  // namespace eng

#define ENG_ASSERT(cond, message)                                        \
    do {                                                                 \
        if (!(cond)) ::eng::assertFailed(#cond, (message), __FILE__, __LINE__); \
    } while (0)
