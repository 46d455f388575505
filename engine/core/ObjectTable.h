// The table of live engine objects behind Refs: a slot per object, reused once it
// is freed, with a generation that moves on each time, so that a Ref taken before
// tests absent after. One per engine context (EngineContext::Objects).
#pragma once
#include <cstdint>
#include <vector>

namespace dl {

class EngineObject;

class ObjectTable {
public:
    ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    std::uint32_t Add(EngineObject* object, std::uint32_t& generationOut);
    void Remove(std::uint32_t index);
    EngineObject* Find(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    std::size_t LiveCount() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        EngineObject* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    // Where this table's new slots start counting: each table starts elsewhere, so
    // that a Ref kept past its context (a test's stale static) tests absent in the next.
    std::uint32_t firstGeneration_ = 1;
};

}  // namespace dl
