#include "engine/render/ScreenDraw.h"

#include <cmath>

#include "engine/core/World.h"

namespace dl {

ScreenQuads& ScreenQuads::Frame() {
    static ScreenQuads quads;
    return quads;
}

void ScreenQuads::StartFrameIfNew() {
    World* world = World::CurrentOrNull();
    long long frame = world ? world->FrameCount() : 0;
    if (frame != frame_) {
        quads_.clear();
        frame_ = frame;
    }
}

void ScreenQuads::Add(const ScreenQuad& quad) {
    StartFrameIfNew();
    quads_.push_back(quad);
}

void ScreenQuads::Append(const ScreenQuad* quads, std::size_t count) {
    StartFrameIfNew();
    quads_.insert(quads_.end(), quads, quads + count);
}

std::size_t ScreenQuads::Mark() {
    StartFrameIfNew();
    return quads_.size();
}

bool InRadialFill(Vec2 p, float amount, float startDegrees, bool clockwise) {
    if (amount >= 1) return true;
    if (amount <= 0) return false;
    const float phi = std::atan2(p.y, p.x) * kRad2Deg;
    float swept = clockwise ? startDegrees - phi : phi - startDegrees;
    swept = std::fmod(swept, 360.0f);
    if (swept < 0) swept += 360.0f;
    return swept <= amount * 360.0f;
}

}  // namespace dl
