#pragma once
#include <cstddef>
#include <cstdint>

namespace eng {

// The physics library's allocator. The library frees and makes small blocks
// in play (the broad phase's tree drops and makes a node as bodies move, and
// keeps only one spare), so small blocks freed here are kept on a free list of
// their size and handed out again instead of going back to the C library:
// once a map has been played through its busiest moment, a frame allocates
// nothing. What is kept is bounded by the most the library ever held at once.
// Larger blocks (the library's own pools, arrays) go straight to malloc.
// Thread-safe; blocks from this pool must be freed by it.
class BlockPool {
public:
    static void* allocate(size_t size);
    static void release(void* p);
    // Blocks fetched from the C library since start-up (a reused one is not
    // counted), for the benchmarks' steady-state check.
    static uint64_t systemAllocations();

    static constexpr size_t kGranule = 16;
    static constexpr size_t kMaxPooled = 512;  // larger requests are not pooled
};

}  // namespace eng
