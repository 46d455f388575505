#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace dl {

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->transform; }
World& Component::GetWorld() const { return object_->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

const std::string& Component::TypeName() const {
    static const std::string none;
    return typeInfo_ ? typeInfo_->name : none;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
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
    Sequence* s = sequences_.back().get();
    World& w = object_->GetWorld();
    s->Advance(w.Time(), w.FrameCount());
    if (!advancing_ && s->Done()) std::erase_if(sequences_, [](const auto& q) { return q->Done(); });
}

void Component::StopAllSequences() {
    if (advancing_) {
        stopRequested_ = true;  // the running coroutine frame must not be freed under itself
        return;
    }
    sequences_.clear();
}

int Component::RunningSequenceCount() const {
    int n = 0;
    for (const auto& s : sequences_)
        if (!s->Done()) ++n;
    return stopRequested_ ? 0 : n;
}

void Component::AdvanceSequences(double now, long long frame) {
    advancing_ = true;
    for (size_t i = 0; i < sequences_.size() && !stopRequested_; ++i) sequences_[i]->Advance(now, frame);
    advancing_ = false;
    if (stopRequested_) {
        stopRequested_ = false;
        sequences_.clear();
    } else {
        std::erase_if(sequences_, [](const auto& q) { return q->Done(); });
    }
}

}  // namespace dl
