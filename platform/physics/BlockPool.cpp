#include "platform/physics/BlockPool.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {

constexpr size_t kClasses = BlockPool::kMaxPooled / BlockPool::kGranule;
constexpr uint32_t kUnpooled = 0xffffffffu;

// Every block starts with this header, one granule long so the caller's bytes
// keep malloc's 16-byte alignment.
struct alignas(16) Header {
    uint32_t sizeClass;  // index into gFree, or kUnpooled
};
static_assert(sizeof(Header) == BlockPool::kGranule);

// A kept block's bytes after its header hold the next free block.
struct FreeBlock {
    FreeBlock* next;
};

// Constant-initialised: the library may allocate before any constructor of
// ours has run.
std::mutex gMutex;
FreeBlock* gFree[kClasses] = {};
std::atomic<uint64_t> gSystem{0};

}  // namespace

void* BlockPool::allocate(size_t size) {
    const size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
    if (cls >= kClasses) {
        gSystem.fetch_add(1, std::memory_order_relaxed);
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!h) return nullptr;
        h->sizeClass = kUnpooled;
        return h + 1;
    }
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (FreeBlock* b = gFree[cls]) {
            gFree[cls] = b->next;
            return b;
        }
    }
    gSystem.fetch_add(1, std::memory_order_relaxed);
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + (cls + 1) * kGranule));
    if (!h) return nullptr;
    h->sizeClass = static_cast<uint32_t>(cls);
    return h + 1;
}

void BlockPool::release(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->sizeClass == kUnpooled) {
        std::free(h);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    std::lock_guard<std::mutex> lock(gMutex);
    b->next = gFree[h->sizeClass];
    gFree[h->sizeClass] = b;
}

uint64_t BlockPool::systemAllocations() { return gSystem.load(std::memory_order_relaxed); }

}  // namespace eng
