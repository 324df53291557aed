#include "platform/physics/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// What the library frees comes back on its next request of that size without
// a trip to the heap; blocks of other sizes, and large ones, are not mixed up.
TEST(BlockPool, AFreedBlockIsHandedOutAgainWithoutTheHeap) {
    using eng::BlockPool;
    void* node = BlockPool::allocate(80);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % 16, 0u);
    std::memset(node, 0xab, 80);
    BlockPool::release(node);

    const uint64_t before = BlockPool::systemAllocations();
    void* again = BlockPool::allocate(70);  // same 16-byte class as 80
    EXPECT_EQ(again, node);
    EXPECT_EQ(BlockPool::systemAllocations(), before);

    void* other = BlockPool::allocate(200);
    EXPECT_NE(other, node);
    void* big = BlockPool::allocate(BlockPool::kMaxPooled + 1);
    std::memset(big, 0, BlockPool::kMaxPooled + 1);
    BlockPool::release(big);
    void* bigAgain = BlockPool::allocate(BlockPool::kMaxPooled + 1);  // large blocks go back to malloc
    EXPECT_GE(BlockPool::systemAllocations(), before + 2);
    for (void* p : {again, other, bigAgain}) BlockPool::release(p);
    BlockPool::release(nullptr);
}

}  // namespace
