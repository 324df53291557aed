/*
 * Hands out and takes back handle slots, reusing the most recently freed one first.
 */
#include "platform/SlotTable.h"

#include "platform/Assert.h"

namespace eng {

SlotTable::SlotTable() { slots_.resize(1); }

SlotTable::Id SlotTable::acquire(void* target) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    return {index, slots_[index].generation};
}

void SlotTable::release(Id id) {
    ENG_ASSERT(lookup(id) != nullptr, "releasing a slot that is not live");
    Slot& s = slots_[id.index];
    s.target = nullptr;
    // After {3, 1} is released, the next target in slot 3 gets {3, 2}, so the old id no longer
    // matches.
    ++s.generation;
    free_.push_back(id.index);
}

}  // namespace eng
