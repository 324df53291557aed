#pragma once
// Counts every call into the C library's allocator, so a benchmark sees what
// physics, navigation and SDL allocate as well as our own `new`. Include it
// in exactly one .cpp of a benchmark program: these are program-wide
// definitions of malloc and its family.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<uint64_t> gMallocs{0};
// Set around the frames being timed when BENCH_TRAP_ALLOC=1: each
// allocation there stops in a debugger.
bool gTrap = false;
}  // namespace

extern "C" {
void* malloc(size_t n) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
#if defined(__x86_64__) || defined(__i386__)
    if (gTrap) __asm__ volatile("int3");
#endif
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t s) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, s);
}
void* realloc(void* p, size_t n) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }
int posix_memalign(void** out, size_t a, size_t n) {
    void* p = memalign(a, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}
