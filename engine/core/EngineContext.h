// One run's engine state: the object table behind Refs, the trace sink and clock,
// and one of each state the engine layers above keep per run (input, UI system,
// services, render settings), which each layer makes in its slot on first use. A
// World runs in one context (its own, or the one current when it is made); the app
// makes one per run and every test gets a fresh one. Which context is current is
// the only process-wide engine state: the accessors (Input::Get, Services::Ads, …)
// reach the current context's.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/ObjectTable.h"

namespace dl {

class World;

// The per-run states kept in a context, one slot each; core names them so that a
// lookup is an index, but knows nothing of their types.
enum class ContextSlot : std::uint8_t {
    Trace,
    Input,
    UiSystem,
    Gui,             // the GUI pass's colours and target
    ScreenNotice,    // the notice over the screens
    FocusNavigator,  // the screens' key focus
    Services,
    RenderSettings,
    ScreenQuads,     // the frame's screen quads
    DebugLines,
    Count
};

class EngineContext {
public:
    // A new context is current until it ends (or another is made); then the one that
    // was current before it is current again.
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    static EngineContext* CurrentOrNull() { return current_; }
    // Asserts (with how to fix it) when there is none.
    static EngineContext& Current() {
        if (!current_) NoContext();
        return *current_;
    }

    // Makes a context current for a while (one ending its objects while another
    // runs); the one current before is current again when the scope ends.
    class Scope {
    public:
        explicit Scope(EngineContext& context) : saved_(current_) { current_ = &context; }
        ~Scope() { current_ = saved_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EngineContext* saved_;
    };

    ObjectTable& Objects() { return objects_; }
    // The world running in this context now (the last made, while it lives).
    World* CurrentWorld() const { return world_; }

    // The state in `slot`, made (default-constructed) on first use. Every use of a
    // slot names the same type: the layer that owns it, in one place.
    template <class T>
    T& Part(ContextSlot slot) {
        PartBase*& part = parts_[static_cast<std::size_t>(slot)];
        if (!part) [[unlikely]] {
            part = new Holder<T>();
            made_[madeCount_++] = slot;
        }
        return static_cast<Holder<T>*>(part)->value;
    }
    template <class T>
    T* PartIfMade(ContextSlot slot) const {
        PartBase* part = parts_[static_cast<std::size_t>(slot)];
        return part ? &static_cast<Holder<T>*>(part)->value : nullptr;
    }

private:
    friend class World;
    [[noreturn]] static void NoContext();
    struct PartBase {
        virtual ~PartBase() = default;
    };
    template <class T>
    struct Holder final : PartBase {
        T value;
    };
    static constexpr std::size_t kSlots = static_cast<std::size_t>(ContextSlot::Count);

    inline static EngineContext* current_ = nullptr;
    ObjectTable objects_;
    std::array<PartBase*, kSlots> parts_{};
    std::array<ContextSlot, kSlots> made_{};  // in the order made: ended the other way round
    std::size_t madeCount_ = 0;
    World* world_ = nullptr;
    EngineContext* previous_ = nullptr;
};

}  // namespace dl
