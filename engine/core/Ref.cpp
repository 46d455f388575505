/*
 * Gives each engine object a table slot at construction and takes it back at destruction, changing
 * the slot's generation so that old references no longer match.
 */
#include "engine/core/Ref.h"

namespace dl {
namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
}  // namespace

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    // Built on first use, so objects constructed during static initialisation find it ready.
    static std::vector<Slot> slots;
    return slots;
}

std::uint32_t ObjectTable::Add(EngineObject* object, std::uint32_t& generationOut) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        // The slot freed last is reused first, keeping the generation that Remove left in it.
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    generationOut = slots[index].generation;
    return index;
}

void ObjectTable::Remove(std::uint32_t index) {
    auto& slots = Slots();
    slots[index].object = nullptr;
    // Generation 0 is reserved for "never pointed at anything".
    if (++slots[index].generation == 0) slots[index].generation = 1;
    FreeSlots().push_back(index);
}

EngineObject::EngineObject() { slotIndex_ = ObjectTable::Add(this, slotGeneration_); }
EngineObject::~EngineObject() { ObjectTable::Remove(slotIndex_); }

}  // namespace dl
