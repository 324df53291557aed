#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

class RoutineScheduler;
struct RoutineEntry;

// A timed routine: a coroutine owned by a component. Write it as
//   Routine IeDoThing() { co_await waitSeconds(1); ...; co_await nextFrame(); }
// and start it with Component::startRoutine. It runs at once up to its first
// wait. A routine may co_await another Routine to run it to its end first.
class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;          // the root routine this frame belongs to
        std::coroutine_handle<> continuation;   // parent awaiting this one, if nested
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }  // no exceptions cross the frame loop
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from inside another runs it as a nested step.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() noexcept {}

    // Set by the scheduler while a routine is being resumed, so awaiters can
    // find the root entry they belong to.
    static RoutineEntry* current;

private:
    Handle handle_;
};

// What a routine is waiting for.
// Tween: woken by the tween system when the awaited tween completes.
enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, Nested, Tween };

struct WaitSeconds {
    double seconds;
    bool real;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

// Wait in game seconds (follows the time scale).
inline WaitSeconds waitSeconds(double s) { return {s, false}; }
// Wait in real seconds (ignores the time scale and pauses).
inline WaitSeconds waitRealSeconds(double s) { return {s, true}; }
inline WaitNextFrame nextFrame() { return {}; }

// Identifies one started routine so it can be stopped on its own.
struct RoutineId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace eng
