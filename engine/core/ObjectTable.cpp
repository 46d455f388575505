#include "engine/core/ObjectTable.h"

#include <atomic>

namespace dl {

ObjectTable::ObjectTable() {
    // Tables start a million generations apart (a slot reused that often in one
    // run is rare), so stale Refs from an ended context seldom meet a live object.
    static std::atomic<std::uint32_t> tables{0};
    firstGeneration_ = 1 + (tables.fetch_add(1, std::memory_order_relaxed) % 4096u) * (1u << 20);
}

std::uint32_t ObjectTable::Add(EngineObject* object, std::uint32_t& generationOut) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({nullptr, firstGeneration_});
    }
    slots_[index].object = object;
    generationOut = slots_[index].generation;
    return index;
}

void ObjectTable::Remove(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.object = nullptr;
    // Generation 0 is reserved for "never pointed at anything".
    if (++slot.generation == 0) slot.generation = 1;
    free_.push_back(index);
}

}  // namespace dl
