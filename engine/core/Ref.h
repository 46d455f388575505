// Generational references to engine objects (scene objects and components).
// A Ref names a slot and the generation it was taken at; when the object is
// destroyed the slot's generation moves on and every Ref to it tests absent.
// Game code keeps Refs across frames, never raw pointers. A Ref resolves in the
// current engine context's object table.
#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/core/EngineContext.h"

namespace dl {

// Base of everything a Ref can point at.
class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    std::uint32_t SlotIndex() const { return slotIndex_; }
    std::uint32_t SlotGeneration() const { return slotGeneration_; }

private:
    ObjectTable* table_;  // the table of the context it was made in
    std::uint32_t slotIndex_ = 0;
    std::uint32_t slotGeneration_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit from a live object is the common case
        if (object) {
            index_ = object->SlotIndex();
            generation_ = object->SlotGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : index_(other.RawIndex()), generation_(other.RawGeneration()) {}

    T* Get() const {
        if (generation_ == 0) return nullptr;
        EngineContext* context = EngineContext::CurrentOrNull();
        return context ? static_cast<T*>(context->Objects().Find(index_, generation_)) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() { index_ = 0; generation_ = 0; }

    std::uint32_t RawIndex() const { return index_; }
    std::uint32_t RawGeneration() const { return generation_; }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace dl
