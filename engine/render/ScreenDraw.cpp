/*
 * Fills a list of quads afresh each frame while keeping the old storage, so quads that repeat at
 * the same index need no copying. The adding methods first call StartFrameIfNew, which empties the
 * list when the World's frame number has changed, and then write from size_ on, overwriting
 * leftovers before growing.
 */
#include "engine/render/ScreenDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/World.h"

namespace dl {

ScreenQuads& ScreenQuads::Frame() { return EngineContext::Current().Part<ScreenQuads>(ContextSlot::ScreenQuads); }

std::uint64_t ScreenQuads::NextEpoch() {
    // Numbers start at 1, so the epoch 0 of a default Place names no filling.
    static std::uint64_t last = 0;
    return ++last;
}

void ScreenQuads::Clear() {
    // A new filling only when something was written since the last: emptying an
    // empty list keeps the quads beyond its end where the last filling left them.
    if (size_ != 0) {
        previousEpoch_ = epoch_;
        epoch_ = NextEpoch();
    }
    size_ = 0;
}

void ScreenQuads::StartFrameIfNew() {
    World* world = World::CurrentOrNull();
    long long frame = world ? world->FrameCount() : 0;
    if (frame != frame_) {
        Clear();
        frame_ = frame;
    }
}

void ScreenQuads::Add(const ScreenQuad& quad) {
    StartFrameIfNew();
    if (size_ < storage_.size())
        storage_[size_] = quad;
    else
        storage_.push_back(quad);
    ++size_;
}

ScreenQuad& ScreenQuads::AddNew() {
    StartFrameIfNew();
    if (size_ < storage_.size())
        storage_[size_] = ScreenQuad{};
    else
        storage_.emplace_back();
    return storage_[size_++];
}

void ScreenQuads::Append(const ScreenQuad* quads, std::size_t count) {
    StartFrameIfNew();
    const std::size_t end = size_ + count;
    // May move the storage, so `quads` must not point into this list.
    if (end > storage_.size()) storage_.resize(end);
    std::copy(quads, quads + count, storage_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ = end;
}

std::size_t ScreenQuads::Mark() {
    StartFrameIfNew();
    return size_;
}

ScreenQuads::Place ScreenQuads::Reuse(const ScreenQuad* quads, std::size_t count, Place last) {
    StartFrameIfNew();
    const Place here{epoch_, size_};
    // With 10 quads written at index 5 of the previous filling and size_ now 5, the end just moves
    // to 15.
    if (last.epoch == previousEpoch_ && last.at == size_ && size_ + count <= storage_.size())
        size_ += count;
    else
        Append(quads, count);
    return here;
}

bool InRadialFill(Vec2 p, float amount, float startDegrees, bool clockwise) {
    if (amount >= 1) return true;
    if (amount <= 0) return false;
    const float phi = std::atan2(p.y, p.x) * kRad2Deg;
    // From 90 clockwise, the point (-1, 0) has phi 180 and gives -90, wrapped to 270: outside a
    // quarter fill, inside one of 0.8.
    float swept = clockwise ? startDegrees - phi : phi - startDegrees;
    swept = std::fmod(swept, 360.0f);
    if (swept < 0) swept += 360.0f;
    return swept <= amount * 360.0f;
}

}  // namespace dl
