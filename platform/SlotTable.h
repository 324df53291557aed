#pragma once
#include <cstdint>
#include <vector>

namespace eng {

// Generation-checked slots behind every handle. A destroyed target bumps its
// slot's generation, so old handles read as none instead of dangling.
class SlotTable {
public:
    struct Id {
        uint32_t index = 0;  // 0 is never a live slot
        uint32_t generation = 0;
        bool operator==(const Id&) const = default;
    };

    // Every handle reads through here; inline, a look-up is a few loads.
    static SlotTable& instance() {
        static SlotTable table;
        return table;
    }

    Id acquire(void* target);
    void release(Id id);
    void* lookup(Id id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }

private:
    SlotTable();
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace eng
