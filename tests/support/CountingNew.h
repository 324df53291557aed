#pragma once
// Replaces the global allocation functions with ones that count every `new`,
// for programs that check the steady state allocates nothing. Include it in
// exactly one .cpp of a test or benchmark program: the replacements are
// program-wide definitions.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace counting_new {
// Counted only while `enabled` is set; on by default.
inline std::atomic<uint64_t> news{0};
inline std::atomic<bool> enabled{true};

inline void* allocate(size_t n) {
    if (enabled.load(std::memory_order_relaxed)) news.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
inline void* allocateAligned(size_t n, std::align_val_t a) {
    if (enabled.load(std::memory_order_relaxed)) news.fetch_add(1, std::memory_order_relaxed);
    const size_t al = static_cast<size_t>(a);
    return std::aligned_alloc(al, (n + al - 1) / al * al);
}
inline void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace counting_new

// The replacements allocate with malloc, so free is the matching release;
// GCC cannot see that once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) { return counting_new::orThrow(counting_new::allocate(n)); }
void* operator new[](size_t n) { return counting_new::orThrow(counting_new::allocate(n)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return counting_new::allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return counting_new::allocate(n); }
void* operator new(size_t n, std::align_val_t a) { return counting_new::orThrow(counting_new::allocateAligned(n, a)); }
void* operator new[](size_t n, std::align_val_t a) {
    return counting_new::orThrow(counting_new::allocateAligned(n, a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
