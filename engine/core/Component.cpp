/*
 * Keeps the World's lists in step with a component's state: enabling or disabling it, finding a
 * step hook not overridden and changing its sequences each end in a call to the World. Timed
 * sequences are owned here; AdvanceSequences raises advancing_ while it runs them, and stops or
 * removals asked for meanwhile wait until its loop is over.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace dl {

Component::~Component() {
    if (object_ && (listed_ || inSequenceList_)) object_->GetWorld().Unlist(this);
}

// Reached only when a subclass does not override the hook: the World drops the
// component from that step's list, so it is not called again.
void Component::PhysicsStep() { NotImplemented(World::kPhysicsHook); }
void Component::FrameStep() { NotImplemented(World::kFrameHook); }
void Component::AfterFrameStep() { NotImplemented(World::kAfterFrameHook); }
void Component::GuiPass() { NotImplemented(World::kGuiHook); }

void Component::NotImplemented(int hook) {
    // The bit is set before the refresh, so RefreshLists already sees the hook as lacking; hook
    // number 2, for example, sets the value 4.
    lacks_ |= static_cast<std::uint8_t>(1u << hook);
    if (object_) object_->GetWorld().RefreshLists(this);
}

Transform& Component::GetTransform() const { return object_->transform; }
World& Component::GetWorld() const { return object_->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

const std::string& Component::TypeName() const {
    static const std::string none;
    return typeInfo_ ? typeInfo_->name : none;
}

void Component::NoteChange() const {
    if (object_) object_->NoteChange();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->NoteChange();
    if (object_) object_->GetWorld().RefreshLists(this);
    // Before Wake, or under a hidden object, only the flag and the lists change and no hook runs.
    // Past this point enabledCalled_ keeps OnEnabled and OnDisabled strictly paired.
    if (!object_ || !object_->ActiveInHierarchy() || !woken_) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnabled();
        if (!started_) object_->GetWorld().QueueStart(this);
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisabled();
    }
}

void Component::StartSequence(Sequence sequence) {
    if (!object_ || !object_->ActiveInHierarchy()) {
        Log::Error("a timed sequence cannot start on the hidden object \"" + object_->Name() + "\"");
        return;
    }
    if (sequence.Done()) return;
    sequences_.push_back(std::make_unique<Sequence>(std::move(sequence)));
    World& w = object_->GetWorld();
    w.SequencesChanged(this);
    // This pointer survives growth of the vector, since Advance may run code that starts another
    // sequence here.
    Sequence* s = sequences_.back().get();
    s->Advance(w.Time(), w.FrameCount());
    // During AdvanceSequences the finished entry stays, because erasing it would shift the indices
    // that loop is using.
    if (!advancing_ && s->Done()) {
        std::erase_if(sequences_, [](const auto& q) { return q->Done(); });
        w.SequencesChanged(this);
    }
}

void Component::StopAllSequences() {
    if (advancing_) {
        stopRequested_ = true;  // the running coroutine frame must not be freed under itself
        return;
    }
    sequences_.clear();
    if (inSequenceList_) object_->GetWorld().SequencesChanged(this);
}

int Component::RunningSequenceCount() const {
    int n = 0;
    for (const auto& s : sequences_)
        if (!s->Done()) ++n;
    // A requested stop counts at once, even though the sequences are still held until the loop
    // ends.
    return stopRequested_ ? 0 : n;
}

void Component::AdvanceSequences(double now, long long frame) {
    advancing_ = true;
    // The size is read again on each pass, so a sequence appended by a running one is reached in
    // this same loop.
    for (size_t i = 0; i < sequences_.size() && !stopRequested_; ++i) sequences_[i]->Advance(now, frame);
    advancing_ = false;
    if (stopRequested_) {
        stopRequested_ = false;
        sequences_.clear();
    } else {
        std::erase_if(sequences_, [](const auto& q) { return q->Done(); });
    }
    object_->GetWorld().SequencesChanged(this);
}

}  // namespace dl
